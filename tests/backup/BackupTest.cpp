#include "BackupFixture.h"

#include "backup/BackupMaker.h"
#include "backup/DailyBackup.h"
#include "common/AppError.h"
#include "common/InstallDir.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

class BackupTest : public BackupFixture {
protected:
    void someDocuments() {
        exec("insert into jk1 (m1) values ('申报一'), ('申报二')");
        exec("insert into jk2 (b1) values ('准照')");
        exec("insert into jk4 (z1) values ('支票一'), ('支票二'), ('支票三')");
        install.write("Kdini/进口单1.ini", "[m1]\r\nleft=10\r\n");
        install.write("config1.txt", "X=3\r\nY=-2\r\n");
    }
    // A backup of another day, planted as an older copy of the program left it.
    void plantBackup(const QDateTime& time) {
        const QString name = "trfp-" + time.toString("yyyyMMdd-HHmmss");
        QDir().mkpath(install.file("backup/" + name + "/Kdini"));
        install.write("backup/" + name + ".db", QByteArray());
    }
};

TEST_F(BackupTest, CopiesStoreLayoutsAndOffsetsForTheOwnerOnly) {
    someDocuments();
    int calls = 0;
    qint64 lastDone = -1, lastTotal = -1;
    const Backup b = BackupMaker::make(false, [&](qint64 done, qint64 total) {
        ++calls;
        lastDone = done;
        lastTotal = total;
    });
    EXPECT_GT(calls, 0);
    EXPECT_EQ(lastDone, lastTotal);

    const QList<Backup> all = BackupCatalog::list();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].file, b.file);
    EXPECT_TRUE(QRegularExpression("/backup/trfp-\\d{8}-\\d{6}\\.db$").match(b.file).hasMatch())
        << b.file.toStdString();
    EXPECT_LE(qAbs(b.time.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_FALSE(b.beforeRestore);
    EXPECT_EQ(b.size, QFileInfo(b.file).size());
    EXPECT_EQ(BackupCatalog::documentCounts(b), (QList<int>{2, 1, 0, 3}));

    // One file on its own, readable without the store.
    EXPECT_FALSE(QFileInfo::exists(b.file + "-wal"));
    EXPECT_EQ(columnOf(b.file, "PRAGMA journal_mode"), QStringList{"delete"});
    EXPECT_EQ(columnOf(b.file, "select z1 from jk4 order by 编号"),
              (QStringList{"支票一", "支票二", "支票三"}));

    QFile layout(b.filesDir + "/Kdini/进口单1.ini");
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    EXPECT_EQ(layout.readAll(), QByteArray("[m1]\r\nleft=10\r\n"));
    QFile offsets(b.filesDir + "/config1.txt");
    ASSERT_TRUE(offsets.open(QIODevice::ReadOnly));
    EXPECT_EQ(offsets.readAll(), QByteArray("X=3\r\nY=-2\r\n"));
    EXPECT_FALSE(QFileInfo::exists(b.filesDir + "/config2.txt"));

    EXPECT_EQ(modeOf(install.file("backup")), 0700);
    EXPECT_EQ(modeOf(b.file), 0600);
    EXPECT_EQ(modeOf(b.filesDir), 0700);
    EXPECT_EQ(modeOf(b.filesDir + "/Kdini/进口单1.ini"), 0600);
    EXPECT_EQ(modeOf(b.filesDir + "/config1.txt"), 0600);
    // Nothing half-made is left beside it.
    EXPECT_EQ(QDir(install.file("backup")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QFileInfo(b.filesDir).fileName(), QFileInfo(b.file).fileName()}));
}

TEST_F(BackupTest, TwoBackupsInOneSecondKeepBoth) {
    const Backup first = BackupMaker::make(false, {});
    const Backup second = BackupMaker::make(false, {});
    const Backup third = BackupMaker::make(true, {});
    EXPECT_NE(first.file, second.file);
    EXPECT_FALSE(first.beforeRestore || second.beforeRestore);
    EXPECT_TRUE(third.beforeRestore);
    EXPECT_TRUE(third.file.contains("恢复前"));
    // Newest first, in the order they were made.
    const QList<Backup> all = BackupCatalog::list();
    ASSERT_EQ(all.size(), 3);
    if (first.time == third.time)
        EXPECT_EQ(all.first().file, third.file);
}

TEST_F(BackupTest, DailyBackupOnceADay) {
    plantBackup(QDateTime::currentDateTime().addDays(-1));
    EXPECT_TRUE(DailyBackup::isDue(QDate::currentDate()));
    EXPECT_TRUE(DailyBackup::runIfDue({}));
    ASSERT_EQ(BackupCatalog::list().size(), 2);
    EXPECT_EQ(BackupCatalog::list().first().time.date(), QDate::currentDate());
    // The next start of the same day makes none.
    EXPECT_FALSE(DailyBackup::isDue(QDate::currentDate()));
    EXPECT_FALSE(DailyBackup::runIfDue({}));
    EXPECT_EQ(BackupCatalog::list().size(), 2);
    // Tomorrow it is due again.
    EXPECT_TRUE(DailyBackup::isDue(QDate::currentDate().addDays(1)));
}

TEST_F(BackupTest, KeepsTheNewestThirty) {
    // 31 backups of the past days, each with its folder; the new one makes 32.
    const QDateTime start = QDateTime::currentDateTime().addDays(-40);
    QStringList names;
    for (int i = 0; i < 31; ++i) {
        plantBackup(start.addDays(i));
        names << "trfp-" + start.addDays(i).toString("yyyyMMdd-HHmmss");
    }
    install.write("backup/notes.txt", "mine"); // not a backup: left alone
    const Backup made = BackupMaker::make(false, {});
    const QList<Backup> all = BackupCatalog::list();
    ASSERT_EQ(all.size(), 30);
    EXPECT_EQ(all.first().file, made.file);
    // The two oldest are gone with their folders; the third oldest is the oldest kept.
    for (int i : {0, 1}) {
        EXPECT_FALSE(QFileInfo::exists(install.file("backup/" + names[i] + ".db"))) << i;
        EXPECT_FALSE(QFileInfo::exists(install.file("backup/" + names[i]))) << i;
    }
    EXPECT_TRUE(all.last().file.endsWith(names[2] + ".db"));
    EXPECT_TRUE(QFileInfo::exists(install.file("backup/" + names[2])));
    EXPECT_TRUE(QFileInfo::exists(install.file("backup/notes.txt")));
}

TEST_F(BackupTest, FailingBackupLeavesNothingAndTheStoreAsItWas) {
    exec("insert into jk1 (m1) values ('留着')");
    install.write("backup", "a file where the folder should be");
    EXPECT_THROW(BackupMaker::make(false, {}), AppError);
    EXPECT_TRUE(Database::isOpen());
    EXPECT_EQ(column("select m1 from jk1"), QStringList{"留着"});
    exec("insert into jk1 (m1) values ('还能写')");

    // No store open: said so, nothing made.
    QFile::remove(install.file("backup"));
    Database::close();
    try {
        BackupMaker::make(false, {});
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("数据库没有打开")) << e.text().toStdString();
    }
    EXPECT_TRUE(BackupCatalog::list().isEmpty());
}

// Another copy of the program saves documents all the while a backup runs: every backup holds
// the documents of one moment, whole, never a part of a save.
TEST_F(BackupTest, BackupWhileAnotherConnectionWritesIsConsistent) {
    // Enough pages that a backup takes many steps.
    {
        QSqlDatabase db = QSqlDatabase::database("cnn");
        db.transaction();
        const QString memo(1500, QChar(0x7968));
        for (int i = 0; i < 3000; ++i)
            exec("insert into jk3 (g1) values (?)", {memo});
        db.commit();
    }
    std::atomic<bool> stop{false};
    std::atomic<int> saved{0};
    QString writerError;
    QThread* writer = QThread::create([&] {
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "writer");
            other.setDatabaseName(install.file("trfp.db"));
            other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
            if (!other.open()) {
                writerError = other.lastError().text();
                return;
            }
            QSqlQuery q(other);
            q.exec("PRAGMA synchronous=NORMAL");
            // One save writes a row into two tables: a backup of half a save shows.
            for (int n = 1; !stop; ++n) {
                other.transaction();
                q.prepare("insert into jk1 (e1) values (?)");
                q.addBindValue(n);
                bool ok = q.exec();
                q.prepare("insert into jk2 (a1) values (?)");
                q.addBindValue(n);
                ok = ok && q.exec();
                if (!ok || !other.commit()) {
                    writerError = q.lastError().text();
                    other.rollback();
                    break;
                }
                saved = n;
            }
            other.close();
        }
        QSqlDatabase::removeDatabase("writer");
    });
    writer->start();
    while (saved < 20 && writerError.isEmpty())
        QThread::msleep(5);
    QList<Backup> made;
    for (int i = 0; i < 3; ++i)
        made << BackupMaker::make(false, {});
    const int savedWhileBackingUp = saved;
    stop = true;
    writer->wait();
    delete writer;
    ASSERT_TRUE(writerError.isEmpty()) << writerError.toStdString();
    EXPECT_GT(savedWhileBackingUp, 20);

    for (const Backup& b : made) {
        SCOPED_TRACE(b.file.toStdString());
        EXPECT_EQ(columnOf(b.file, "PRAGMA integrity_check"), QStringList{"ok"});
        const QStringList first = columnOf(b.file, "select count(*) || '|' || ifnull(max(e1), 0) from jk1");
        const QStringList second = columnOf(b.file, "select count(*) || '|' || ifnull(max(a1), 0) from jk2");
        EXPECT_EQ(first, second);
        EXPECT_EQ(columnOf(b.file, "select count(*) from jk3"), QStringList{"3000"});
    }
}

// A store damaged where only reading every page finds it (a large store has only its length
// checked at open): its copy fails the backup's own check and is not kept, so that the newest
// backup stays the last sound one.
TEST_F(BackupTest, BackupOfADamagedStoreIsNotKept) {
    {
        QSqlDatabase db = QSqlDatabase::database(Database::connectionName());
        db.transaction();
        for (int i = 0; i < 400; ++i)
            exec("insert into jk1 (m1, e1) values (?, ?)", {QString(300, QChar(0x5355)), QString::number(i)});
        db.commit();
    }
    const Backup sound = BackupMaker::make(false, {});
    Database::close();
    QByteArray bytes = install.read("trfp.db");
    ASSERT_GT(bytes.size(), 8 * 4096);
    for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 3 * 4096; ++i)
        bytes[i] = char(0xA5 ^ (i * 7));
    install.write("trfp.db", bytes);
    Database::setCheckedAtOpen(0);
    Database::open();
    Database::setCheckedAtOpen(64 * 1024 * 1024);
    try {
        BackupMaker::make(false, {});
        ADD_FAILURE() << "the copy of a damaged store was kept";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("没有通过检查")) << e.text().toStdString();
    }
    const QList<Backup> all = BackupCatalog::list();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().file, sound.file);
    EXPECT_EQ(QDir(install.file("backup")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({QFileInfo(sound.filesDir).fileName(), QFileInfo(sound.file).fileName()}));
}

const char* const kCutShortFolder = "TRFP_BACKUP_CUT_SHORT_FOLDER";

// Run by the test below in a process of its own: a copy of the program that starts a backup and
// stops in its middle, until it is killed.
TEST(BackupCutShort, DISABLED_BackUpAndWait) {
    const QString folder = qEnvironmentVariable(kCutShortFolder);
    if (folder.isEmpty())
        GTEST_SKIP();
    InstallDir::set(folder);
    Database::open();
    BackupMaker::make(false, [](qint64, qint64) {
        std::fputs("copying\n", stdout);
        std::fflush(stdout);
        QThread::sleep(60);
    });
}

// A copy of the program killed while it writes a backup leaves its parts; the next backup or the
// next start removes them, but never while another copy is still writing its backup.
TEST_F(BackupTest, PartsOfABackupCutShortAreRemovedAtTheNextBackupOrStart) {
    exec("insert into jk1 (m1) values ('申报')");
    install.write("Kdini/进口单1.ini", "[m1]\r\nleft=10\r\n");
    // Everything in the backup folder but whole backups.
    const auto parts = [this] {
        QStringList out;
        for (const QString& name :
             QDir(install.file("backup")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (!QRegularExpression("^trfp-\\d{8}-\\d{6}(\\.db)?$").match(name).hasMatch())
                out << name;
        return out;
    };
    for (bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "the next start" : "the next backup");
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kCutShortFolder, install.path());
        other.setProcessEnvironment(env);
        other.start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_filter=BackupCutShort.DISABLED_BackUpAndWait"});
        ASSERT_TRUE(other.waitForStarted());
        QByteArray out;
        while (!out.contains("copying\n") && other.waitForReadyRead(30000))
            out += other.readAllStandardOutput();
        ASSERT_TRUE(out.contains("copying\n")) << out.constData();
        ASSERT_FALSE(parts().isEmpty());

        // The other copy is still writing: its parts stay.
        BackupMaker::removeLeftovers();
        EXPECT_FALSE(parts().isEmpty());

        ::kill(pid_t(other.processId()), SIGKILL);
        ASSERT_TRUE(other.waitForFinished(10000));
        EXPECT_FALSE(parts().isEmpty());
        if (atStart)
            BackupMaker::removeLeftovers();
        else
            BackupMaker::make(false, {});
        EXPECT_EQ(parts(), QStringList());
    }
}

} // namespace
