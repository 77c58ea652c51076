#include "BackupFixture.h"

#include "backup/BackupMaker.h"
#include "backup/BackupRestore.h"
#include "common/AppError.h"
#include "data/RecordConflict.h"
#include "data/RecordSet.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

namespace {

class RestoreTest : public BackupFixture {
protected:
    // State A, backed up; then state B, the present.
    Backup backUpThenChange() {
        exec("insert into jk1 (m1) values ('旧单据')");
        install.write("Kdini/进口单1.ini", "[m1]\r\nleft=1\r\n");
        install.write("Kdini/进口单2.ini", "[b1]\r\nleft=2\r\n");
        install.write("config2.txt", "X=1\r\nY=1\r\n");
        const Backup b = BackupMaker::make(false, {});
        exec("delete from jk1");
        exec("insert into jk4 (z1) values ('新支票')");
        install.write("Kdini/进口单1.ini", "[m1]\r\nleft=99\r\n");
        QFile::remove(install.file("Kdini/进口单2.ini"));
        install.write("Kdini/支票.ini", "[z1]\r\nleft=5\r\n");
        QFile::remove(install.file("config2.txt"));
        install.write("config3.txt", "X=7\r\nY=7\r\n");
        return b;
    }
};

TEST_F(RestoreTest, PutsBackTheStoreLayoutsAndOffsets) {
    const Backup b = backUpThenChange();
    // Another copy of the program has the store open meanwhile.
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
    other.setDatabaseName(install.file("trfp.db"));
    ASSERT_TRUE(other.open());

    BackupRestore::check(b);
    Database::close();
    qint64 lastDone = -1, lastTotal = -2;
    BackupRestore::replaceStore(b, [&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
    });
    EXPECT_EQ(lastDone, lastTotal);
    BackupRestore::replaceFiles(b);
    Database::open();

    EXPECT_EQ(column("select m1 from jk1"), QStringList{"旧单据"});
    EXPECT_TRUE(column("select z1 from jk4").isEmpty());
    EXPECT_EQ(column("PRAGMA journal_mode"), QStringList{"wal"});
    EXPECT_EQ(column("PRAGMA integrity_check"), QStringList{"ok"});
    EXPECT_EQ(column("select m1 from jk1", "other"), QStringList{"旧单据"}); // the other copy too
    EXPECT_EQ(modeOf(install.file("trfp.db")), 0600);

    EXPECT_EQ(install.read("Kdini/进口单1.ini"), QByteArray("[m1]\r\nleft=1\r\n"));
    EXPECT_EQ(install.read("Kdini/进口单2.ini"), QByteArray("[b1]\r\nleft=2\r\n"));
    EXPECT_FALSE(QFileInfo::exists(install.file("Kdini/支票.ini")));
    EXPECT_EQ(install.read("config2.txt"), QByteArray("X=1\r\nY=1\r\n"));
    EXPECT_FALSE(QFileInfo::exists(install.file("config3.txt")));

    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other");
}

TEST_F(RestoreTest, DamagedBackupIsRefused) {
    const Backup b = backUpThenChange();
    QFile f(b.file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    for (qsizetype i = 4096; i < bytes.size(); ++i) // every page after the first
        bytes[i] = char(i * 31);
    f.seek(0);
    f.write(bytes);
    f.close();
    try {
        BackupRestore::check(b);
        FAIL() << "the damaged backup passed";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("已损坏")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QFileInfo(b.file).fileName())) << e.text().toStdString();
    }
    EXPECT_EQ(column("select z1 from jk4"), QStringList{"新支票"});
}

TEST_F(RestoreTest, BackupWithoutItsFolderLeavesTheFilesAlone) {
    const Backup b = backUpThenChange();
    ASSERT_TRUE(QDir(b.filesDir).removeRecursively());
    BackupRestore::replaceFiles(b);
    EXPECT_EQ(install.read("Kdini/进口单1.ini"), QByteArray("[m1]\r\nleft=99\r\n"));
    EXPECT_EQ(install.read("config3.txt"), QByteArray("X=7\r\nY=7\r\n"));
}

} // namespace

namespace {

// Numbers handed out after a backup are never handed out again once it is back, also when the
// store it replaces stands aside as damaged: a copy of the program still showing such a document
// can never save into another one.
TEST_F(RestoreTest, NumbersAreNeverHandedOutTwiceAcrossARestore) {
    for (bool movedAside : {false, true}) {
        SCOPED_TRACE(movedAside ? "the store moved aside as damaged" : "the store in place");
        TempInstall fresh;
        Database::open();
        exec("insert into jk1 (m1) values ('备份前')"); // jk1: 1; jk4 has never had a row
        const Backup b = BackupMaker::make(false, {});
        exec("insert into jk1 (m1) values ('备份后')");       // 2
        exec("insert into jk1 (m1) values ('备份后又删除')"); // 3
        exec("delete from jk1 where m1 = '备份后又删除'");
        exec("insert into jk4 (z1) values ('备份后')");         // 1
        exec("insert into usertable (用户) values ('备份后')"); // 2, after the first account
        Database::close();
        QString former;
        if (movedAside) {
            former = fresh.file("trfp-损坏-20261212-080000.db");
            ASSERT_TRUE(QFile::rename(fresh.file("trfp.db"), former));
        }
        BackupRestore::replaceStore(b, {}, former);
        Database::open();
        const struct {
            const char* table;
            const char* column;
            const char* next;
        } tables[] = {{"jk1", "m1", "4"}, {"jk4", "z1", "2"}, {"usertable", "用户", "3"}};
        for (const auto& t : tables) {
            SCOPED_TRACE(t.table);
            exec(QStringLiteral("insert into %1 (%2) values ('恢复后')").arg(t.table, t.column));
            EXPECT_EQ(
                column(QStringLiteral("select 编号 from %1 where %2 = '恢复后'").arg(t.table, t.column)),
                QStringList{t.next});
        }
        Database::close();
    }
}

// A sound SQLite file that is no store this program can use is refused before anything is
// replaced: it would replace the store and then not open.
TEST_F(RestoreTest, BackupThisProgramCannotUseIsRefused) {
    const struct {
        const char* what;
        QStringList sql;  // run on the backup's copy
        const char* says; // in the refusal
    } cases[] = {
        {"a newer program's store", {"update schema_version set version = 99"}, "99"},
        {"a column missing", {"alter table jk3 drop column f72"}, "jk3.f72"},
        {"a table missing", {"drop table djmc"}, "djmc"},
        {"any SQLite file named like a backup",
         {"drop table jk1", "drop table jk2", "drop table jk3", "drop table jk4", "drop table djmc",
          "drop table usertable", "create table t (x)"},
         "jk1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Backup b = BackupMaker::make(false, {});
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "edit");
            db.setDatabaseName(b.file);
            ASSERT_TRUE(db.open());
            for (const QString& sql : c.sql)
                exec(sql, {}, "edit");
            db.close();
        }
        QSqlDatabase::removeDatabase("edit");
        try {
            BackupRestore::check(b);
            ADD_FAILURE() << "the backup passed";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(QFileInfo(b.file).fileName())) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.says))) << e.text().toStdString();
        }
    }
    // A sound backup of this program passes.
    EXPECT_NO_THROW(BackupRestore::check(BackupMaker::make(false, {})));
}

// Another copy of the program shows a document saved after the backup; after the restore a
// new document is saved. The other copy's edit of the document it shows must not land in it.
TEST_F(RestoreTest, AnotherCopysEditNeverLandsInADocumentSavedAfterTheRestore) {
    exec("insert into jk1 (m1) values ('备份前')");
    const Backup b = BackupMaker::make(false, {});
    exec("insert into jk1 (m1) values ('备份后')");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(install.file("trfp.db"));
        ASSERT_TRUE(other.open());
    }
    {
        RecordSet theirs("jk1qry", nullptr, "other");
        theirs.setSql("select * from jk1 order by 编号");
        theirs.setBaseTable("jk1", "编号");
        theirs.open();
        theirs.setCurrentRow(1);
        ASSERT_EQ(theirs.value("m1").toString(), QStringLiteral("备份后"));

        Database::close();
        BackupRestore::replaceStore(b, {});
        Database::open();
        exec("insert into jk1 (m1) values ('恢复后')");

        theirs.Edit();
        theirs.setValue("e1", "另一副本的修改");
        EXPECT_THROW(theirs.UpdateBatch(), RecordConflict);
        EXPECT_EQ(column("select m1 || '|' || coalesce(e1, '') from jk1 order by 编号"),
                  QStringList({"备份前|", "恢复后|"}));
    }
    QSqlDatabase::database("other", false).close();
    QSqlDatabase::removeDatabase("other");
}

// A restore that fails where no store stands (a damaged one moved aside) leaves none behind: an
// empty file there would be taken for a new store at the next start.
TEST_F(RestoreTest, FailedRestoreWhereNoStoreStandsLeavesNone) {
    const Backup b = BackupMaker::make(false, {});
    Database::close();
    ASSERT_TRUE(QFile::rename(install.file("trfp.db"), install.file("trfp-损坏-20261212-080000.db")));
    install.write("backup/" + QFileInfo(b.file).fileName(), QByteArray(8192, 'x')); // no database
    EXPECT_THROW(BackupRestore::replaceStore(b, {}), AppError);
    EXPECT_FALSE(QFileInfo::exists(install.file("trfp.db")));
}

} // namespace
