#include "AppError.h"
#include "DataTestSupport.h"
#include "InstallDir.h"
#include "RecordSet.h"
#include "Schema.h"

#include <QFile>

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
            const Schema::Family f = i < e.memos             ? Schema::Family::Memo
                                     : i < e.memos + e.texts ? Schema::Family::Text
                                                             : Schema::Family::Check;
            EXPECT_EQ(families[i].family, f) << i;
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
        EXPECT_TRUE(column(QStringLiteral("select count(*) from %1").arg(e.table)) == QStringList{"0"});
    }
}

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
    ASSERT_EQ(users.size(), 3);
    EXPECT_EQ(users[0].name + users[1].name + users[2].name, QStringLiteral("用户密码职务"));
    EXPECT_EQ(column("select 用户 || '|' || 密码 || '|' || 职务 from usertable"),
              QStringList{Schema::firstAccountName() + "||管理员"});
}

TEST_F(NewStore, OpensSharedWithWalAndBusyTimeout) {
    EXPECT_EQ(column("PRAGMA journal_mode"), QStringList{"wal"});
    EXPECT_EQ(column("PRAGMA busy_timeout"), QStringList{"5000"});
    EXPECT_TRUE(QFile::exists(install.file("trfp.db")));
}

TEST_F(NewStore, NeverHandsOutARecordNumberTwice) {
    exec("insert into jk1 (m1) values ('a')");
    exec("insert into jk1 (m1) values ('b')");
    exec("delete from jk1");
    exec("insert into jk1 (m1) values ('c')");
    EXPECT_EQ(column("select 编号 from jk1"), QStringList{"3"});
}

TEST_F(NewStore, ReopeningKeepsTheData) {
    exec("insert into jk2 (a1) values ('kept')");
    Database::open();
    EXPECT_EQ(column("select a1 from jk2"), QStringList{"kept"});
    EXPECT_EQ(column("select count(*) from djmc"), QStringList{"4"});
}

TEST(StoreOpen, EmptyFileBecomesANewStore) {
    TempInstall install;
    install.write("trfp.db", QByteArray());
    Database::open();
    EXPECT_TRUE(Database::isOpen());
    QSqlQuery q(QSqlDatabase::database(Database::connectionName(), false));
    ASSERT_TRUE(q.exec("select count(*) from usertable") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    q.finish();
    Database::close();
}

TEST(StoreOpen, FileThatIsNotADatabaseIsReportedAndLeftAlone) {
    TempInstall install;
    const QByteArray junk =
        QByteArray("这不是数据库 -- just some text that happens to be here\n").repeated(200);
    install.write("trfp.db", junk);
    try {
        Database::open();
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("不是本程序可用的数据库"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("file is not a database"))) << e.text().toStdString();
    }
    EXPECT_FALSE(Database::isOpen());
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

} // namespace
