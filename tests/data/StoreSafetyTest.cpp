/*
 * Tests the file store's safety: its files are readable by the owner only, every commit reaches
 * the disk, a kill right after a save loses nothing, and a damaged store is reported and moved
 * aside. The helpers exec and column work on the program's own connection, and modeOf reads a
 * file's permission bits. The damage tests build a store spanning many pages with fillStore,
 * damage its bytes and expect Database::open to throw StoreDamaged. After that they check that the
 * store was kept byte for byte under another name and that no new store took its place.
 */
#include "DataTestSupport.h"
#include "common/InstallDir.h"
#include "data/BackgroundReader.h"
#include "data/RecordSet.h"
#include "store/StoreDamaged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

// Values bind in order to the ? placeholders. A failed ASSERT here only returns from this helper,
// and the calling test continues with the failure recorded.
void exec(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant& v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

// Returns the first column of each row as text. If the query fails it reports the failure and
// returns an empty list.
QStringList column(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Returns -1 if stat fails, for example when the file does not exist. Otherwise it returns the
// permission bits alone, so 0600 or 0644 compare directly.
int modeOf(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

TEST(StoreFileModes, StoreAndItsSideFilesAreTheOwnersOnly) {
    // Runs once for a new store and once for a store whose three files were first made readable by
    // everyone. Both must end up as 0600.
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "world-readable store of an older version" : "new store");
        TempInstall install;
        if (existing) {
            Database::open();
            Database::close();
            for (const char* f : {"trfp.db", "trfp.db-wal", "trfp.db-shm"})
                QFile::setPermissions(install.file(f), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
            ASSERT_EQ(modeOf(install.file("trfp.db")), 0644);
        }
        Database::open();
        // A write is made before the modes are checked, so the -wal and -shm files exist and are
        // in use.
        exec("insert into jk1 (m1) values ('x')");
        for (const char* f : {"trfp.db", "trfp.db-wal", "trfp.db-shm"}) {
            SCOPED_TRACE(f);
            EXPECT_EQ(modeOf(install.file(f)), 0600);
        }
        Database::close();
    }
}

TEST(StoreDurability, EveryCommitReachesTheDisk) {
    TempInstall install;
    Database::open();
    QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
    ASSERT_TRUE(q.exec("PRAGMA synchronous") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 2); // FULL
    ASSERT_TRUE(q.exec("PRAGMA journal_mode") && q.next());
    EXPECT_EQ(q.value(0).toString(), "wal");
    // The statement is released before the connection closes, so no query is still active on it.
    q.finish();
    Database::close();
}

// Run by the test below in a process of its own: saves a document as 保存 does, says so, and
// waits to be killed.
TEST(StoreDurability, DISABLED_SaveThenWait) {
    // killAfterSave passes the store folder in this variable. Without it the test does nothing,
    // and the DISABLED_ prefix keeps it out of normal runs.
    const QString folder = qEnvironmentVariable(kKillTestFolder);
    if (folder.isEmpty())
        GTEST_SKIP();
    InstallDir::set(folder);
    Database::open();
    // The same RecordSet path a save takes: Append, set a value, UpdateBatch.
    RecordSet jk1("jk1qry");
    jk1.setSql("select * from jk1 order by 编号");
    jk1.setBaseTable("jk1", "编号");
    jk1.open();
    jk1.Append();
    jk1.setValue("m1", "保存后被强行结束");
    jk1.UpdateBatch();
    // Tells the parent process the save has returned, then waits to be killed.
    savedThenWait();
}

// The store is created and closed here, then the child saves one row and is killed. The file must
// pass its integrity check and hold exactly that row.
TEST(StoreDurability, KilledRightAfterSaveLosesNothing) {
    TempInstall install;
    Database::open();
    Database::close();
    // ASSERT_NO_FATAL_FAILURE stops this test if the helper failed to start or kill the child.
    ASSERT_NO_FATAL_FAILURE(killAfterSave("StoreDurability.DISABLED_SaveThenWait", install.path()));

    EXPECT_EQ(integrityOf(install.file("trfp.db")), "ok");
    Database::open();
    EXPECT_EQ(column("select m1 from jk1"), QStringList{"保存后被强行结束"});
    Database::close();
}

// A store with enough documents to span many pages, closed and written through.
void fillStore(const TempInstall& install) {
    Database::open();
    // Each of the 400 rows gets a 300-character memo, enough to spread the store over many pages,
    // so the damage in the middle hits data and not the file header.
    const QString memo = QString(300, QChar(0x5355));
    // One transaction, so the 400 inserts are committed together.
    QSqlDatabase::database(Database::connectionName()).transaction();
    for (int i = 0; i < 400; ++i)
        exec("insert into jk1 (m1, e1) values (?, ?)", {memo, QString::number(i)});
    QSqlDatabase::database(Database::connectionName()).commit();
    Database::close();
    ASSERT_FALSE(QFileInfo::exists(install.file("trfp.db-wal"))); // all in the store itself
}

TEST(DamagedStore, IsReportedAndKeptAsideUntouched) {
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
    };
    const Case cases[] = {
        {"a copy cut off halfway", [](QByteArray& b) { b.truncate(b.size() / 2 / 4096 * 4096 + 100); }},
        {"pages overwritten by a disk fault",
         [](QByteArray& b) {
             // Overwrites three pages' worth of bytes (12288) from the middle with a pattern that
             // changes with position.
             for (qsizetype i = b.size() / 2; i < b.size() / 2 + 3 * 4096; ++i)
                 b[i] = char(0xA5 ^ (i * 7));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempInstall install;
        fillStore(install);
        QByteArray bytes = install.read("trfp.db");
        c.damage(bytes);
        install.write("trfp.db", bytes);
        try {
            Database::open();
            FAIL() << "the damaged store was opened";
        } catch (const StoreDamaged& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("已损坏"))) << e.text().toStdString();
            // The message must name where the damaged store was kept. That place must be in the
            // install folder but not under the store's own name.
            EXPECT_TRUE(e.text().contains(e.keptPath())) << e.text().toStdString();
            EXPECT_EQ(QFileInfo(e.keptPath()).absolutePath(), QFileInfo(install.path()).absoluteFilePath());
            EXPECT_NE(e.keptPath(), install.file("trfp.db"));
            QFile kept(e.keptPath());
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            // The kept file must equal the damaged bytes exactly, so nothing tried to repair or
            // rewrite it.
            EXPECT_TRUE(kept.readAll() == bytes); // byte for byte as it was found
        }
        // After the refusal no connection is open and trfp.db is gone from its place, so the next
        // open cannot quietly use it.
        EXPECT_FALSE(Database::isOpen());
        EXPECT_FALSE(QFileInfo::exists(install.file("trfp.db")));
    }
}

TEST(DamagedStore, SecondDamagedStoreOfTheSameSecondIsKeptBesideTheFirst) {
    TempInstall install;
    fillStore(install);
    QByteArray bytes = install.read("trfp.db");
    bytes.truncate(bytes.size() / 2);
    QStringList kept;
    for (int i = 0; i < 2; ++i) {
        // Each damaged store ends with its own digit, so the two kept files can be told apart even
        // when they are moved aside within the same second.
        install.write("trfp.db", bytes + QByteArray::number(i));
        try {
            // If the open succeeds, nothing is added to kept and the size check below fails.
            Database::open();
        } catch (const StoreDamaged& e) {
            kept << e.keptPath();
        }
    }
    ASSERT_EQ(kept.size(), 2);
    EXPECT_NE(kept[0], kept[1]);
    for (int i = 0; i < 2; ++i) {
        QFile f(kept[i]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The first kept file still ends with 0, so moving the second aside did not overwrite it.
        EXPECT_TRUE(f.readAll().endsWith(QByteArray::number(i)));
    }
}

// A damaged store moved aside is not replaced by a new, empty one: not by the next start, which
// says so again, and not by a reader of a list or a search, which the window starts all the same.
TEST(DamagedStore, StandsAsideUntilABackupReplacesIt) {
    TempInstall install;
    fillStore(install);
    QByteArray bytes = install.read("trfp.db");
    bytes.truncate(bytes.size() / 2);
    install.write("trfp.db", bytes);
    QString kept;
    try {
        Database::open();
    } catch (const StoreDamaged& e) {
        kept = e.keptPath();
    }
    ASSERT_FALSE(kept.isEmpty());

    // A reader started on the program's connection name although the program never opened the
    // store. Its waitReady must throw an AppError rather than create an empty trfp.db.
    BackgroundReader reader(Database::connectionName());
    reader.start("select * from jk1 order by 编号", {}, "jk1", "编号");
    try {
        reader.waitReady();
        ADD_FAILURE() << "the reader opened a store the program did not";
    } catch (const AppError& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(install.file("trfp.db")));

    // Starts two and three must throw StoreDamaged again, pointing at the file kept the first time
    // and not at a new one.
    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE(start);
        try {
            Database::open();
            ADD_FAILURE() << "a new store took the damaged one's place";
        } catch (const StoreDamaged& e) {
            EXPECT_EQ(e.keptPath(), kept);
            EXPECT_TRUE(e.text().contains(kept)) << e.text().toStdString();
        }
        EXPECT_FALSE(Database::isOpen());
        EXPECT_FALSE(QFileInfo::exists(install.file("trfp.db")));
    }
}

} // namespace
