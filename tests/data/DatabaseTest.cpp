/*
 * Checks what Database::open makes of the store file in the installation folder. An empty or
 * missing file becomes a new store with four record tables, the djmc template rows and one first
 * account, opened in WAL mode. Files that are not databases, folders that cannot be written and
 * named pipes are refused with an AppError naming the path, and the store is left as found. An old
 * usertable without its own key is rebuilt on open, keeping every row's rowid as its number and
 * hashing its passwords; if the rebuild fails, nothing changes. NewStore and OldStore tests get a
 * fresh store from StoreTest, while StoreOpen tests build a TempInstall themselves and must close
 * the database before returning.
 */
#include "DataTestSupport.h"
#include "NamedPipe.h"
#include "common/AppError.h"
#include "common/InstallDir.h"
#include "data/RecordSet.h"
#include "serverstore/StoreConfig.h"
#include "sql/Schema.h"
#include "store/PasswordHash.h"
#include "store/StoreCopy.h"

#include <QFile>
#include <functional>

namespace {

struct ColumnInfo {
    QString name;
    QString type;
    bool key;
};

QList<ColumnInfo> tableInfo(const QString& table) {
    QSqlQuery q(QSqlDatabase::database(Database::connectionName(), false));
    EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)));
    QList<ColumnInfo> out;
    while (q.next())
        out.append({q.value(1).toString(), q.value(2).toString(), q.value(5).toInt() > 0});
    return out;
}

using NewStore = StoreTest;

// Each record table is 编号 followed by its memo, text and check columns in that order. For jk1 that
// is 1 + 30 + 36 + 8 = 75 columns.
TEST_F(NewStore, HasEveryRecordTableWithItsFamiliesInOrder) {
    struct Expected {
        QString table;
        QString first, lastMemo, firstText, lastText, firstCheck, lastCheck;
        int memos, texts, checks;
    };
    const QList<Expected> tables = {
        {"jk1", "m1", "m30", "e1", "e36", "c1", "c8", 30, 36, 8},
        {"jk2", "b1", "b30", "a1", "a36", "d1", "d8", 30, 36, 8},
        {"jk3", "g1", "g30", "f1", "f72", "h1", "h8", 30, 72, 8},
        {"jk4", "x1", "x3", "z1", "z30", "s1", "s2", 3, 30, 2},
    };
    // The order of the record tables is part of what the test expects.
    EXPECT_EQ(Schema::recordTables(), QStringList({"jk1", "jk2", "jk3", "jk4"}));
    for (const Expected& e : tables) {
        SCOPED_TRACE(e.table.toStdString());
        const QList<ColumnInfo> info = tableInfo(e.table);
        const QList<Schema::Column> families = Schema::recordColumns(e.table);
        ASSERT_EQ(info.size(), 1 + e.memos + e.texts + e.checks);
        ASSERT_EQ(families.size(), e.memos + e.texts + e.checks);
        EXPECT_EQ(info[0].name, QStringLiteral("编号"));
        EXPECT_EQ(info[0].type, QStringLiteral("INTEGER"));
        EXPECT_TRUE(info[0].key);
        for (int i = 0; i < families.size(); ++i) {
            // Derives a column's family from its position among the record columns. For jk4 (3
            // memos, 30 texts), i = 2 is Memo, i = 3 is Text and i = 33 is Check.
            const Schema::Family f = i < e.memos             ? Schema::Family::Memo
                                     : i < e.memos + e.texts ? Schema::Family::Text
                                                             : Schema::Family::Check;
            EXPECT_EQ(families[i].family, f) << i;
            // The schema's column list must name the same columns as the table in the same order;
            // info[0] is the key, hence the offset of one.
            EXPECT_EQ(families[i].name, info[i + 1].name) << i;
            EXPECT_EQ(info[i + 1].type, f == Schema::Family::Check ? "INTEGER" : "TEXT") << i;
            EXPECT_FALSE(info[i + 1].key);
        }
        EXPECT_EQ(families.first().name, e.first);
        EXPECT_EQ(families[e.memos - 1].name, e.lastMemo);
        EXPECT_EQ(families[e.memos].name, e.firstText);
        EXPECT_EQ(families[e.memos + e.texts - 1].name, e.lastText);
        EXPECT_EQ(families[e.memos + e.texts].name, e.firstCheck);
        EXPECT_EQ(families.last().name, e.lastCheck);
        // A new store holds no records in any record table.
        EXPECT_TRUE(column(QStringLiteral("select count(*) from %1").arg(e.table)) == QStringList{"0"});
    }
}

// The template rows are compared in rowid order, with null pictures or directions shown as '-'.
TEST_F(NewStore, HasTemplateRowsAndFirstAccount) {
    EXPECT_EQ(
        column("select 单据名称 || '|' || ifnull(单据图片, '-') || '|' || 横向 || '|' || 纵向 || '|' || "
               "ifnull(方向, '-') from djmc order by rowid"),
        QStringList({"进口单1|-|0|0|横向", "进口单2|-|0|0|横向", "进口单3|-|0|0|纵向", "支票|-|0|0|横向"}));
    const QList<ColumnInfo> djmc = tableInfo("djmc");
    ASSERT_EQ(djmc.size(), 5);
    EXPECT_TRUE(djmc[0].key);
    EXPECT_EQ(djmc[0].name + djmc[1].name + djmc[2].name + djmc[3].name + djmc[4].name,
              QStringLiteral("单据名称单据图片横向纵向方向"));

    const QList<ColumnInfo> users = tableInfo("usertable");
    ASSERT_EQ(users.size(), 4);
    EXPECT_EQ(users[0].name, QStringLiteral("编号"));
    EXPECT_EQ(users[0].type, QStringLiteral("INTEGER"));
    EXPECT_TRUE(users[0].key);
    EXPECT_EQ(users[1].name + users[2].name + users[3].name, QStringLiteral("用户密码职务"));
    // kPasswordShown turns the hash into "<hash>", so only the name and role are compared
    // literally.
    EXPECT_EQ(
        column(QStringLiteral("select 用户 || '|' || %1 || '|' || 职务 from usertable").arg(kPasswordShown)),
        QStringList{Schema::firstAccountName() + "|<hash>|管理员"});
    // Its password is empty: an empty box opens it, and so does a box of spaces.
    const QString first = column("select 密码 from usertable").value(0);
    // The first account's empty password also matches a password of spaces, but not any other
    // text.
    EXPECT_TRUE(PasswordHash::matches(first, ""));
    EXPECT_TRUE(PasswordHash::matches(first, "   "));
    EXPECT_FALSE(PasswordHash::matches(first, "x"));
}

TEST_F(NewStore, OpensSharedWithWalAndBusyTimeout) {
    EXPECT_EQ(column("PRAGMA journal_mode"), QStringList{"wal"});
    // The busy timeout is 5000 milliseconds.
    EXPECT_EQ(column("PRAGMA busy_timeout"), QStringList{"5000"});
    EXPECT_TRUE(QFile::exists(install.file("trfp.db")));
}

// After the highest number is deleted, the next insert must take that number plus one rather than
// reuse it. This is checked on both jk1 and usertable.
TEST_F(NewStore, NeverHandsOutARecordOrAccountNumberTwice) {
    for (const QString& table : {QStringLiteral("jk1"), QStringLiteral("usertable")}) {
        SCOPED_TRACE(table.toStdString());
        const QString column1 = table == "jk1" ? "m1" : "用户";
        exec(QStringLiteral("delete from %1").arg(table));
        exec(QStringLiteral("insert into %1 (%2) values ('a')").arg(table, column1));
        exec(QStringLiteral("insert into %1 (%2) values ('b')").arg(table, column1));
        const int last = column(QStringLiteral("select max(编号) from %1").arg(table)).value(0).toInt();
        // The second arg is chained separately because last is an int that fills %2.
        exec(QStringLiteral("delete from %1 where 编号 = %2").arg(table).arg(last));
        exec(QStringLiteral("insert into %1 (%2) values ('c')").arg(table, column1));
        EXPECT_EQ(column(QStringLiteral("select max(编号) from %1").arg(table)),
                  QStringList{QString::number(last + 1)});
    }
}

TEST_F(NewStore, ReopeningKeepsTheData) {
    exec("insert into jk2 (a1) values ('kept')");
    // Opening again while the store is already open must keep the inserted row and the four
    // template rows.
    Database::open();
    EXPECT_EQ(column("select a1 from jk2"), QStringList{"kept"});
    EXPECT_EQ(column("select count(*) from djmc"), QStringList{"4"});
}

// A zero-byte trfp.db is built into a new store, as its single first account shows.
TEST(StoreOpen, EmptyFileBecomesANewStore) {
    TempInstall install;
    install.write("trfp.db", QByteArray());
    Database::open();
    EXPECT_TRUE(Database::isOpen());
    QSqlQuery q(QSqlDatabase::database(Database::connectionName(), false));
    ASSERT_TRUE(q.exec("select count(*) from usertable") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // The statement is finished before close so it no longer holds the connection.
    q.finish();
    Database::close();
}

TEST(StoreOpen, FileThatIsNotADatabaseIsReportedAndLeftAlone) {
    TempInstall install;
    // Text repeated 200 times, long enough to fill a SQLite header and more, that is not a
    // database.
    const QByteArray junk =
        QByteArray("这不是数据库 -- just some text that happens to be here\n").repeated(200);
    install.write("trfp.db", junk);
    try {
        Database::open();
        FAIL() << "no error";
    } catch (const AppError& e) {
        // The message carries the program's own text and the driver's error text.
        EXPECT_TRUE(e.text().contains(QStringLiteral("不是本程序可用的数据库"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("file is not a database"))) << e.text().toStdString();
    }
    EXPECT_FALSE(Database::isOpen());
    // The file must be left byte for byte as it was.
    EXPECT_EQ(install.read("trfp.db"), junk);

    // Without a database every later operation reports its own error.
    RecordSet set("jk1qry");
    set.setSql("select * from jk1 order by 编号");
    try {
        set.open();
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("数据库未打开，无法执行此操作。"));
    }
    EXPECT_FALSE(set.isOpen());
    EXPECT_THROW(set.Edit(), AppError);
}

TEST(StoreOpen, FolderThatCannotBeWrittenIsReported) {
    // /proc refuses new files even to root; a folder that does not exist cannot take one either.
    for (const QString& folder : {QStringLiteral("/proc"), QStringLiteral("/nonexistent/trfp")}) {
        SCOPED_TRACE(folder.toStdString());
        // InstallDir::set points the store at the folder directly, without going through setUp;
        // the folder is cleared again after the loop.
        InstallDir::set(folder);
        try {
            Database::open();
            FAIL() << "no error";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(folder)) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QStringLiteral("数据库不能打开"))) << e.text().toStdString();
        }
        EXPECT_FALSE(Database::isOpen());
    }
    InstallDir::set(QString());
}

// A named pipe where the program reads a file at start (or copy-store reads database.ini) would
// stop it for good: it is refused at once, naming the file.
TEST(StoreOpen, APipeInPlaceOfAFileReadAtStartIsRefusedAtOnce) {
    // Each case places a named pipe where one file is read and runs one reader of that file; every
    // case uses a fresh TempInstall.
    const struct {
        const char* pipe;
        std::function<void()> read;
    } cases[] = {
        {"database.ini", [] { Database::open(); }},
        {"database.ini", [] { StoreConfig::read(); }}, // as copy-store reads it
        {"trfp.db", [] { StoreCopy::run(InstallDir::file("trfp.db"), ServerSettings()); }}, // its source
        {"trfp.db", [] { Database::open(); }},
        {"trfp.db-wal", [] { Database::open(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pipe);
        TempInstall install;
        const NamedPipe pipe(install.file(c.pipe));
        ASSERT_TRUE(pipe.made());
        QString error;
        // finishes runs the reader and reports whether it returned within the time the failure
        // message gives, 10 s.
        EXPECT_TRUE(pipe.finishes([&] {
            try {
                c.read();
            } catch (const AppError& e) {
                error = e.text();
            }
        })) << "still reading after 10 s";
        EXPECT_TRUE(error.contains(install.file(c.pipe))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("不是普通文件"))) << error.toStdString();
        EXPECT_FALSE(Database::isOpen());
        // Called even though the store is not open, so the next case starts from a closed
        // connection.
        Database::close();
    }
}

// A store made before the accounts had a key of their own: usertable with its three columns,
// written by rowid. Accounts were added and deleted, so the rowids have gaps.
class OldStore : public StoreTest {
protected:
    // Rebuilds usertable with the three keyless columns. Inserting five accounts and deleting
    // 'gone' leaves rowids 1, 3, 4 and 5. Closing afterwards makes the test's own open perform the
    // upgrade.
    void SetUp() override {
        StoreTest::SetUp();
        exec("drop table usertable");
        exec("create table usertable (用户 TEXT, 密码 TEXT, 职务 TEXT)");
        const QList<QVariantList> accounts = {
            {"管理员", "", "管理员"}, {"gone", "x", "x"},         {"张三", QVariant(), "会计"},
            {"张三", " p2 ", "出纳"}, {"李四", "pw", QVariant()},
        };
        for (const QVariantList& a : accounts)
            exec("insert into usertable values (?, ?, ?)", a);
        exec("delete from usertable where 用户 = 'gone'");
        Database::close();
    }
    // Each account as number, name, shown password and role, with a null role shown as "<null>".
    static QStringList accounts() {
        return column(QStringLiteral("select 编号 || '|' || 用户 || '|' || %1 || '|' || ifnull(职务, "
                                     "'<null>') from usertable")
                          .arg(kPasswordShown));
    }
    // The plain passwords became hashes on the way; which password each hashes is checked apart.
    const QStringList kept = {"1|管理员|<hash>|管理员", "3|张三|<null>|会计", "4|张三|<hash>|出纳",
                              "5|李四|<hash>|<null>"};
};

TEST_F(OldStore, OpeningGivesTheAccountsTheirKeyAndKeepsEveryOne) {
    Database::open();
    const QList<ColumnInfo> users = tableInfo("usertable");
    ASSERT_EQ(users.size(), 4);
    EXPECT_EQ(users[0].name, QStringLiteral("编号"));
    EXPECT_TRUE(users[0].key);
    EXPECT_EQ(users[1].name + users[2].name + users[3].name, QStringLiteral("用户密码职务"));
    // The order the login lists them in and the number each had stay.
    EXPECT_EQ(accounts(), kept);
    const QStringList hashes = column("select ifnull(密码, '') from usertable order by 编号");
    ASSERT_EQ(hashes.size(), 4);
    // Index 1 is the null password read as '' and is not checked. The hash of "" matches " ", and
    // the hash of " p2 " matches "p2" but not "P2".
    EXPECT_TRUE(PasswordHash::matches(hashes[0], " "));
    EXPECT_TRUE(PasswordHash::matches(hashes[2], "p2"));
    EXPECT_FALSE(PasswordHash::matches(hashes[2], "P2"));
    EXPECT_TRUE(PasswordHash::matches(hashes[3], "pw"));
    // No second table whose name starts with usertable remains after the upgrade.
    EXPECT_EQ(column("select count(*) from sqlite_master where name like 'usertable%'"), QStringList{"1"});
    // The highest number is not handed out again.
    exec("delete from usertable where 编号 = 5");
    exec("insert into usertable (用户) values ('王五')");
    // With the highest number, 5, deleted, the next account still gets 6.
    EXPECT_EQ(column("select 编号 from usertable where 用户 = '王五'"), QStringList{"6"});

    // A store that has its key is left as it is.
    Database::close();
    Database::open();
    EXPECT_EQ(column("select count(*) from usertable"), QStringList{"4"});
    EXPECT_EQ(tableInfo("usertable").size(), 4);
}

TEST_F(OldStore, UpgradeThatFailsChangesNothingAndIsReported) {
    {
        // A foreign store that already has a table by the name the upgrade builds in.
        QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "raw");
        raw.setDatabaseName(install.file("trfp.db"));
        ASSERT_TRUE(raw.open());
        // A table named usertable_new is created through a separate connection to the same file,
        // so the upgrade's own table of that name cannot be made.
        exec("create table usertable_new (x)", {}, "raw");
        raw.close();
    }
    QSqlDatabase::removeDatabase("raw");
    try {
        Database::open();
        FAIL() << "no error";
    } catch (const AppError& e) {
        // The error names the account table and the store's path.
        EXPECT_TRUE(e.text().contains(QStringLiteral("用户表"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(install.file("trfp.db"))) << e.text().toStdString();
    }
    EXPECT_FALSE(Database::isOpen());
    QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "raw");
    raw.setDatabaseName(install.file("trfp.db"));
    ASSERT_TRUE(raw.open());
    {
        QSqlQuery q(raw);
        ASSERT_TRUE(q.exec("select rowid || '|' || 用户 from usertable"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        // The old table is still there with its rowids and its three columns.
        EXPECT_EQ(rows, QStringList({"1|管理员", "3|张三", "4|张三", "5|李四"}));
        ASSERT_TRUE(q.exec("select count(*) from pragma_table_info('usertable')") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 3);
    }
    raw.close();
    // The handle is emptied before removeDatabase, because Qt warns that a connection is still in
    // use while any QSqlDatabase copy of it lives.
    raw = QSqlDatabase();
    QSqlDatabase::removeDatabase("raw");
}

// A store with no usertable opens without error, and none is created.
TEST(StoreOpen, StoreWithoutAccountTableOpensAsItIs) {
    TempInstall install;
    Database::open();
    {
        QSqlQuery q(QSqlDatabase::database(Database::connectionName(), false));
        ASSERT_TRUE(q.exec("drop table usertable"));
    }
    Database::close();
    EXPECT_NO_THROW(Database::open());
    EXPECT_TRUE(Database::isOpen());
    QSqlQuery q(QSqlDatabase::database(Database::connectionName(), false));
    ASSERT_TRUE(q.exec("select count(*) from sqlite_master where name like 'usertable%'") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    // The query is finished before the connection is closed.
    q.finish();
    Database::close();
}

} // namespace
