#include "MainWindowFixture.h"

#include "app/BackupDialog.h"
#include "app/DocumentKind.h"
#include "app/RestoreRun.h"
#include "app/StoreWatch.h"
#include "app/TForm1.h"
#include "backup/BackupCatalog.h"
#include "backup/BackupMaker.h"
#include "common/AppError.h"
#include "common/InstallDir.h"
#include "data/RecordSet.h"
#include "databound/FieldEdit.h"
#include "kinds/KindForm.h"
#include "store/Database.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <cstdio>

namespace {
using Answer = Prompter::Answer;

class BackupWindowTest : public MainWindowTest {
protected:
    std::unique_ptr<BackupDialog> dialog() {
        auto d = std::make_unique<BackupDialog>(
            false, [this](const Backup& b) { return RestoreRun(*window, window.get()).run(b); },
            window.get());
        d->show();
        return d;
    }
    // Enough declarations for a store of several hundred pages.
    void fillWithDeclarations() {
        QSqlDatabase db = QSqlDatabase::database(Database::connectionName());
        db.transaction();
        for (int i = 0; i < 300; ++i)
            insertRow("jk1", {{"m1", QString(300, QChar(0x5355))}, {"e1", QString::number(i)}});
        db.commit();
    }
    // Three pages in the middle of a store overwritten: only reading every page finds it.
    static QByteArray overwrittenInTheMiddle(QByteArray bytes) {
        for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 3 * 4096; ++i)
            bytes[i] = char(0xA5 ^ (i * 7));
        return bytes;
    }
    static QStringList rowTexts(QTableWidget* list, int row) {
        QStringList out;
        for (int c = 0; c < list->columnCount(); ++c)
            out << (list->item(row, c) ? list->item(row, c)->text() : QString());
        return out;
    }
    static QStringList valuesOf(const QString& file, const QString& sql) {
        QStringList out;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peek");
            db.setDatabaseName(file);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(sql));
            while (q.next())
                out << q.value(0).toString();
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("peek");
        return out;
    }
    void typeIntoE1(const QString& text) {
        FieldEdit* e1 = form(1)->edit("e1");
        e1->setFocus();
        e1->selectAll();
        QTest::keyClicks(e1, text);
    }
};

TEST_F(BackupWindowTest, FirstStartOfTheDayBacksUpAndTheNextStartDoesNot) {
    start();
    ASSERT_EQ(BackupCatalog::list().size(), 1);
    EXPECT_EQ(BackupCatalog::list().first().time.date(), QDate::currentDate());
    EXPECT_TRUE(prompter.messages.isEmpty());
    window.reset();
    Database::close();
    start();
    EXPECT_EQ(BackupCatalog::list().size(), 1);
}

TEST_F(BackupWindowTest, FailingDailyBackupIsReportedOnceAndTheStoreWorks) {
    install.write("backup", "a file where the folder should be");
    start();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].icon, Prompter::Icon::Stop);
    EXPECT_TRUE(prompter.messages[0].text.startsWith("今天的自动备份没有完成"))
        << prompter.texts().join('|').toStdString();
    EXPECT_TRUE(Database::isOpen());
    insertRow("jk1", {{"e1", "还能保存"}});
}

TEST_F(BackupWindowTest, ToolbarButtonOpensTheDialogWithTheListOfBackups) {
    start();
    insertRow("jk1", {{"e1", "一"}});
    insertRow("jk4", {{"z1", "支票"}});
    QString title;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<BackupDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        title = d->windowTitle();
        d->backupButton()->click(); // 立即备份
        d->closeButton()->click();
    });
    window->findChild<QToolButton*>("bk")->click();
    EXPECT_EQ(title, QStringLiteral("数据备份"));
    ASSERT_EQ(BackupCatalog::list().size(), 2);

    auto d = dialog();
    EXPECT_EQ(d->backupButton()->text(), QStringLiteral("立即备份"));
    EXPECT_EQ(d->restoreButton()->text(), QStringLiteral("恢复…"));
    EXPECT_EQ(d->closeButton()->text(), QStringLiteral("关闭"));
    QTableWidget* list = d->list();
    ASSERT_EQ(list->rowCount(), 2);
    QStringList headers;
    for (int c = 0; c < list->columnCount(); ++c)
        headers << list->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QStringList({"备份时间", "大小", "进出口申报单", "进口准照", "附件", "支票打印"}));
    // The newest first: the one made now holds the two documents, the day's first none.
    const Backup newest = BackupCatalog::list().first();
    const QStringList row = rowTexts(list, 0);
    EXPECT_EQ(row[0], newest.time.toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_FALSE(row[1].isEmpty());
    EXPECT_EQ(row.mid(2), QStringList({"1", "0", "0", "1"}));
    EXPECT_EQ(rowTexts(list, 1).mid(2), QStringList({"0", "0", "0", "0"}));
    EXPECT_EQ(list->currentRow(), 0);
}

TEST_F(BackupWindowTest, RestoreSavesTheEditBacksUpAndShowsTheBackupsDocuments) {
    start();
    showTab(QStringLiteral("进出口申报单"));
    insertRow("jk1", {{"e1", "备份里的"}});
    RecordSet* jk1 = window->kind(1)->query();
    jk1->close();
    jk1->open();
    install.write("config1.txt", "X=2\r\nY=2\r\n");
    auto d = dialog();
    d->backupButton()->click();
    const Backup chosen = BackupCatalog::list().first();

    // Afterwards: a second document, and an edit of it in progress.
    install.write("config1.txt", "X=9\r\nY=9\r\n");
    jk1->Append();
    jk1->setValue("e1", "后来的");
    jk1->UpdateBatch();
    typeIntoE1("editing");
    ASSERT_TRUE(jk1->isModified());

    d->refresh();
    d->list()->selectRow(0);
    prompter.clear();
    prompter.answer(Answer::Yes);
    d->restoreButton()->click();

    ASSERT_GE(prompter.messages.size(), 1);
    const QString question = prompter.messages[0].text;
    EXPECT_TRUE(question.contains(chosen.time.toString("yyyy-MM-dd HH:mm:ss"))) << question.toStdString();
    EXPECT_TRUE(question.contains("进出口申报单 1 份")) << question.toStdString();
    EXPECT_TRUE(question.contains("支票打印 0 份")) << question.toStdString();
    EXPECT_EQ(prompter.messages[0].buttons, Prompter::Buttons::YesNo);

    // The present state, with the edit saved, is in the backup made first.
    const QList<Backup> all = BackupCatalog::list();
    ASSERT_TRUE(all.first().beforeRestore);
    EXPECT_EQ(valuesOf(all.first().file, "select e1 from jk1 order by 编号"),
              QStringList({"备份里的", "editing"}));

    // The window shows the backup's documents, without a restart.
    EXPECT_EQ(jk1->rowCount(), 1);
    EXPECT_EQ(jk1->value("e1").toString(), QStringLiteral("备份里的"));
    EXPECT_EQ(form(1)->edit("e1")->text(), QStringLiteral("备份里的"));
    EXPECT_TRUE(window->userqry()->isOpen());
    EXPECT_EQ(install.read("config1.txt"), QByteArray("X=2\r\nY=2\r\n"));
    // And the list shows the new backup made before the restore.
    EXPECT_EQ(d->list()->rowCount(), all.size());
    EXPECT_TRUE(rowTexts(d->list(), 0)[0].endsWith("（恢复前）"));
}

TEST_F(BackupWindowTest, RestoreIsRefusedWhenTheEditCannotBeSaved) {
    start();
    showTab(QStringLiteral("进出口申报单"));
    const qint64 id = insertRow("jk1", {{"e1", "原来的"}});
    RecordSet* jk1 = window->kind(1)->query();
    jk1->close();
    jk1->open();
    typeIntoE1("changed");
    // Another copy of the program deletes that document meanwhile: the edit cannot be saved.
    QSqlQuery(QSqlDatabase::database(Database::connectionName()))
        .exec(QStringLiteral("delete from jk1 where 编号 = %1").arg(id));
    const int before = int(BackupCatalog::list().size());
    auto d = dialog();
    prompter.clear();
    prompter.answer(Answer::Yes); // restore?
    prompter.answer(Answer::No);  // the conflict: keep my edit
    d->restoreButton()->click();
    EXPECT_EQ(BackupCatalog::list().size(), before); // nothing backed up, nothing restored
    EXPECT_TRUE(jk1->isModified());
    EXPECT_EQ(form(1)->edit("e1")->text(), QStringLiteral("changed"));
}

TEST_F(BackupWindowTest, DamagedBackupIsRefusedAndTheStoreStays) {
    start();
    const Backup chosen = BackupCatalog::list().first();
    insertRow("jk1", {{"e1", "现在的"}});
    {
        QFile f(chosen.file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        for (qsizetype i = 4096; i < bytes.size(); ++i)
            bytes[i] = char(i * 13);
        f.seek(0);
        f.write(bytes);
    }
    auto d = dialog();
    d->list()->selectRow(0);
    prompter.answer(Answer::Yes);
    EXPECT_THROW(d->restoreClick(), AppError);
    EXPECT_TRUE(Database::isOpen());
    QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
    ASSERT_TRUE(q.exec("select e1 from jk1") && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("现在的"));
}

TEST_F(BackupWindowTest, DamagedStoreAtStartOffersTheNewestBackup) {
    for (Answer answer : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(answer == Answer::Yes ? "restored" : "declined");
        TempInstall fresh;
        start();
        insertRow("jk1", {{"e1", "备份中"}});
        window.reset();
        Database::close();
        {
            // The day's backup was made before the document; one more holds it.
            Database::open();
            auto d = std::make_unique<BackupDialog>(false, [](const Backup&) { return false; });
            d->backupButton()->click();
            Database::close();
        }
        const Backup newest = BackupCatalog::list().first();
        QByteArray bytes = fresh.read("trfp.db");
        bytes.truncate(bytes.size() / 2);
        fresh.write("trfp.db", bytes);

        prompter.clear();
        prompter.answer(answer);
        try {
            start();
        } catch (const AppError&) {
            // Declined: the window starts without a store, and its record sets say so.
        }
        ASSERT_GE(prompter.messages.size(), 1);
        const Prompter::Message& m = prompter.messages[0];
        EXPECT_EQ(m.icon, Prompter::Icon::Stop);
        EXPECT_EQ(m.buttons, Prompter::Buttons::YesNo);
        EXPECT_TRUE(m.text.contains("已损坏")) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(newest.time.toString("yyyy-MM-dd HH:mm:ss"))) << m.text.toStdString();
        // The damaged file is kept beside, as it was found.
        QStringList kept = QDir(fresh.path()).entryList({"trfp-损坏-*.db"});
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(fresh.read(kept[0]), bytes);
        EXPECT_EQ(Database::isOpen(), answer == Answer::Yes);
        if (answer == Answer::Yes) {
            EXPECT_EQ(window->kind(1)->query()->rowCount(), 1);
            EXPECT_EQ(window->kind(1)->query()->value("e1").toString(), QStringLiteral("备份中"));
        } else {
            // The window's lists and searches made no new, empty store in its place, and the
            // next start offers the backups again.
            QApplication::processEvents();
            EXPECT_FALSE(QFileInfo::exists(fresh.file("trfp.db")));
            window.reset();
            prompter.clear();
            prompter.answer(Answer::No);
            try {
                start();
            } catch (const AppError&) {
            }
            ASSERT_GE(prompter.messages.size(), 1);
            EXPECT_TRUE(prompter.messages[0].text.contains(kept[0]))
                << prompter.messages[0].text.toStdString();
            EXPECT_TRUE(prompter.messages[0].text.contains(newest.time.toString("yyyy-MM-dd HH:mm:ss")));
            EXPECT_EQ(prompter.messages[0].buttons, Prompter::Buttons::YesNo);
            EXPECT_FALSE(QFileInfo::exists(fresh.file("trfp.db")));
        }
        window.reset();
        Database::close();
    }
}

// A store too large to be read page by page at open is opened after a check of its length, and
// read page by page after the start: a copy cut off part way is still refused at open, a sound
// store says nothing, and pages a disk fault overwrote are reported while the window works.
TEST_F(BackupWindowTest, ALargeStoreIsCheckedPageByPageAfterTheStart) {
    Database::setCheckedAtOpen(0);
    struct Limit {
        ~Limit() { Database::setCheckedAtOpen(64 * 1024 * 1024); }
    } limit;
    const auto startAndCheck = [this] {
        try {
            start();
        } catch (const AppError&) {
        }
        if (window && window->storeWatch()->isChecking()) {
            QSignalSpy checked(window->storeWatch(), &StoreWatch::checked);
            EXPECT_TRUE(checked.wait(30000));
        }
    };

    start();
    fillWithDeclarations();
    window.reset();
    Database::close();
    const QByteArray sound = install.read("trfp.db");

    prompter.clear();
    startAndCheck();
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join("\n").toStdString();
    window.reset();
    Database::close();

    QByteArray cut = sound;
    cut.truncate(cut.size() / 2 / 4096 * 4096);
    install.write("trfp.db", cut);
    prompter.answer(Answer::No);
    startAndCheck();
    // Declined: the window starts without a store, and its record sets say so.
    ASSERT_GE(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].text.contains("已损坏")) << prompter.messages[0].text.toStdString();
    EXPECT_FALSE(Database::isOpen());
    window.reset();
    Database::close();

    install.write("trfp.db", overwrittenInTheMiddle(sound));
    prompter.clear();
    startAndCheck();
    EXPECT_TRUE(Database::isOpen());
    // Reading a damaged page may fail on its own too; the check says what it is and what to do.
    const QStringList texts = prompter.texts();
    EXPECT_EQ(texts.filter("已损坏").size(), 1) << texts.join("\n--\n").toStdString();
    EXPECT_EQ(texts.filter("已损坏").filter("数据备份").size(), 1) << texts.join("\n--\n").toStdString();
    window.reset();
    Database::close();
}

// A large store damaged where only reading every page finds it: the day's backup, made before
// that check, fails its own check and is not kept, and the warning names the newest sound backup.
TEST_F(BackupWindowTest, DamagedLargeStoreIsNotBackedUpAndTheWarningNamesTheSoundBackup) {
    Database::setCheckedAtOpen(0);
    struct Limit {
        ~Limit() { Database::setCheckedAtOpen(64 * 1024 * 1024); }
    } limit;
    start();
    fillWithDeclarations();
    window.reset();
    Database::close();
    // The day's backup becomes yesterday's, so that today's is due again.
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    {
        const Backup made = BackupCatalog::list().first();
        const QString name = install.file("backup/trfp-" + yesterday.toString("yyyyMMdd-HHmmss"));
        ASSERT_TRUE(QFile::rename(made.file, name + ".db"));
        ASSERT_TRUE(QDir().rename(made.filesDir, name));
    }
    install.write("trfp.db", overwrittenInTheMiddle(install.read("trfp.db")));

    prompter.clear();
    start();
    if (window->storeWatch()->isChecking()) {
        QSignalSpy checked(window->storeWatch(), &StoreWatch::checked);
        EXPECT_TRUE(checked.wait(30000));
    }
    const QList<Backup> all = BackupCatalog::list();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().time.date(), yesterday.date());
    const QStringList texts = prompter.texts();
    const QStringList warning = texts.filter("已损坏").filter("数据备份");
    ASSERT_EQ(warning.size(), 1) << texts.join("\n--\n").toStdString();
    EXPECT_TRUE(warning[0].contains(yesterday.toString("yyyy-MM-dd HH:mm:ss"))) << warning[0].toStdString();
    window.reset();
    Database::close();
}

const char* const kOtherCopyFolder = "TRFP_OTHER_COPY_FOLDER";

// Run by the test below in a process of its own: another copy of the program with the store open.
TEST(OtherCopy, DISABLED_KeepsTheStoreOpen) {
    const QString folder = qEnvironmentVariable(kOtherCopyFolder);
    if (folder.isEmpty())
        GTEST_SKIP();
    InstallDir::set(folder);
    Database::open();
    std::fputs("opened\n", stdout);
    std::fflush(stdout);
    QThread::sleep(60);
}

// A restore never replaces the store under another copy of the program: it is refused, saying
// why, before anything is backed up or replaced, and goes ahead once the other copy has ended.
TEST_F(BackupWindowTest, RestoreIsRefusedWhileAnotherCopyHasTheStoreOpen) {
    start();
    insertRow("jk1", {{"e1", "现在的"}});
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kOtherCopyFolder, install.path());
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=OtherCopy.DISABLED_KeepsTheStoreOpen"});
    ASSERT_TRUE(other.waitForStarted());
    QByteArray out;
    while (!out.contains("opened\n") && other.waitForReadyRead(30000))
        out += other.readAllStandardOutput();
    ASSERT_TRUE(out.contains("opened\n")) << out.constData();

    const int backups = int(BackupCatalog::list().size());
    auto d = dialog();
    d->list()->selectRow(0);
    prompter.clear();
    prompter.answer(Answer::Yes);
    try {
        d->restoreClick();
        ADD_FAILURE() << "restored under another copy";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("另一个副本")) << e.text().toStdString();
    }
    EXPECT_EQ(BackupCatalog::list().size(), backups); // nothing backed up
    EXPECT_TRUE(Database::isOpen());
    EXPECT_EQ(valuesOf(install.file("trfp.db"), "select e1 from jk1"), QStringList{"现在的"});

    ::kill(pid_t(other.processId()), SIGKILL);
    ASSERT_TRUE(other.waitForFinished(10000));
    d->refresh();
    d->list()->selectRow(0);
    prompter.answer(Answer::Yes);
    d->restoreClick();
    EXPECT_TRUE(Database::isOpen());
    EXPECT_EQ(window->kind(1)->query()->rowCount(), 0);
    EXPECT_EQ(BackupCatalog::list().size(), backups + 1); // the 恢复前 copy
}

// The store the program cannot open (one a newer program changed) is kept as the 恢复前 copy,
// and the backup chosen is put back all the same.
TEST_F(BackupWindowTest, RestoreWorksAlsoWhenTheStoreCannotBeOpened) {
    start();
    insertRow("jk1", {{"e1", "备份里的"}});
    BackupMaker::make(true, {});
    window.reset();
    Database::close();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
        db.setDatabaseName(install.file("trfp.db"));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec("update schema_version set version = 99"));
        db.close();
    }
    QSqlDatabase::removeDatabase("newer");
    prompter.clear();
    try {
        start();
    } catch (const AppError&) {
    }
    ASSERT_FALSE(Database::isOpen());

    auto d = dialog();
    const QList<Backup> before = BackupCatalog::list();
    ASSERT_TRUE(before.first().beforeRestore);
    d->list()->selectRow(0);
    prompter.clear();
    prompter.answer(Answer::Yes);
    d->restoreClick();
    EXPECT_TRUE(Database::isOpen());
    EXPECT_EQ(window->kind(1)->query()->rowCount(), 1);
    EXPECT_EQ(window->kind(1)->query()->value("e1").toString(), QStringLiteral("备份里的"));
    const QList<Backup> after = BackupCatalog::list();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(after.first().beforeRestore);
    EXPECT_EQ(valuesOf(after.first().file, "select version from schema_version"), QStringList{"99"});
}

// A backup of a large store runs in steps between which the window's events go on: a timer keeps
// firing.
TEST_F(BackupWindowTest, WindowKeepsWorkingWhileALargeStoreIsBackedUp) {
    start();
    {
        QSqlDatabase db = QSqlDatabase::database(Database::connectionName());
        db.transaction();
        QSqlQuery q(db);
        q.prepare("insert into jk3 (g1) values (?)");
        const QString memo(2000, QChar(0x8d27));
        for (int i = 0; i < 12000; ++i) {
            q.addBindValue(memo);
            ASSERT_TRUE(q.exec());
        }
        db.commit();
    }
    auto d = dialog();
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    d->backupButton()->click();
    const int ticksDuringBackup = ticks;
    timer.stop();
    EXPECT_GT(ticksDuringBackup, 0);
    const Backup made = BackupCatalog::list().first();
    EXPECT_EQ(BackupCatalog::documentCounts(made), (QList<int>{0, 0, 12000, 0}));
}

TEST_F(BackupWindowTest, ServerStoreDialogOnlyExplains) {
    start();
    BackupDialog d(true, [](const Backup&) { return false; });
    d.show();
    auto* note = d.findChild<QLabel*>("backupnote");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->text().contains("服务器的管理员")) << note->text().toStdString();
    EXPECT_EQ(d.list(), nullptr);
    EXPECT_EQ(d.restoreButton(), nullptr);
    EXPECT_EQ(d.backupButton(), nullptr);
    EXPECT_EQ(d.closeButton()->text(), QStringLiteral("关闭"));
}

} // namespace
