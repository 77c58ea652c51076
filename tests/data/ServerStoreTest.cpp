#include "DataTestSupport.h"
#include "common/AppError.h"
#include "data/RecordSet.h"
#include "serverstore/StoreConfig.h"
#include "sql/Schema.h"
#include "store/PasswordHash.h"

#include <QScopeGuard>
#include <QTemporaryDir>

// The store on a database server: how database.ini chooses it, what an empty, a partial and a
// newer database do, and a server that goes away in the middle of an edit.
namespace {

QString openError() {
    try {
        Database::open();
    } catch (const AppError& e) {
        return e.text();
    }
    return QString();
}

TEST(DatabaseIni, ABadFileIsReportedWithItsKeyAndNothingIsOpened) {
    const struct {
        const char* name;
        QByteArray text;
        const char* key; // named in the error; "" for the file as a whole
    } cases[] = {
        {"no database name", "[Database]\nDriver=postgresql\nHost=/tmp\n", "Name"},
        {"another driver", "[Database]\nDriver=mysql\nName=trfp\n", "Driver"},
        {"no driver", "[Database]\nName=trfp\n", "Driver"},
        {"a port that is no number", "[Database]\nDriver=postgresql\nName=trfp\nPort=5432a\n", "Port"},
        {"a port out of range", "[Database]\nDriver=postgresql\nName=trfp\nPort=70000\n", "Port"},
        {"an unknown key", "[Database]\nDriver=postgresql\nName=trfp\nPasswort=x\n", "Passwort"},
        {"a key twice", "[Database]\nDriver=postgresql\nName=trfp\nName=other\n", "Name"},
        {"an SSL mode libpq does not know", "[Database]\nDriver=postgresql\nName=trfp\nSslMode=always\n",
         "SslMode"},
        {"no [Database] section", "[Server]\nDriver=postgresql\nName=trfp\n", "[Database]"},
        {"a line without =", "[Database]\nDriver postgresql\n", ""},
        {"not UTF-8", "[Database]\nDriver=postgresql\nName=\xb5\xa5\xbe\xdd\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempInstall install;
        install.write("database.ini", c.text);
        const QString error = openError();
        EXPECT_TRUE(error.contains(install.file("database.ini"))) << error.toStdString();
        if (*c.key)
            EXPECT_TRUE(error.contains(QStringLiteral("“%1”").arg(QString::fromUtf8(c.key))))
                << error.toStdString();
        EXPECT_FALSE(Database::isOpen());
        EXPECT_FALSE(QFile::exists(install.file("trfp.db"))); // no silent fall-back to the file
    }
}

// As libpq treats ~/.pgpass: a password in a file that others may read is not used, and the
// message says how to close the file.
TEST(DatabaseIni, APasswordOthersMayReadIsRefusedWithHowToCloseTheFile) {
    const struct {
        QFile::Permissions mode;
        const char* password;
        bool refused;
    } cases[] = {
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther, "secret", true},
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup, "secret", true},
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther, "secret", true},
        {QFile::ReadOwner | QFile::WriteOwner, "secret", false},
        {QFile::ReadOwner, "secret", false},
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther, "", false},
    };
    TempInstall install;
    const QString path = install.file("database.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::number(int(c.mode), 16).toStdString() + " " + c.password);
        QFile::remove(path);
        install.write("database.ini",
                      QByteArray("[Database]\nDriver=postgresql\nName=trfp\nPassword=") + c.password + "\n");
        ASSERT_TRUE(QFile::setPermissions(path, c.mode));
        QString error;
        try {
            EXPECT_EQ(StoreConfig::parse(path).password, QString::fromUtf8(c.password));
        } catch (const AppError& e) {
            error = e.text();
        }
        EXPECT_EQ(!error.isEmpty(), c.refused) << error.toStdString();
        if (c.refused) {
            EXPECT_TRUE(error.contains(QStringLiteral("“Password”"))) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("chmod 600 '%1'").arg(path))) << error.toStdString();
        }
    }
}

TEST(DatabaseIni, CommentsSpacesACaseFreeDriverAndOtherSectionsAreRead) {
    TempInstall install;
    install.write("database.ini", "\xEF\xBB\xBF; the office server\r\n[Other]\r\nKey=1\r\n[Database]\r\n"
                                  "  Driver = PostgreSQL \r\n# socket folder\r\nHost=/nowhere/at/all\r\n"
                                  "Port=5433\r\nName=办公室\r\nUser=clerk\r\nSslMode=disable\r\n");
    // Read as meant: the error is the server's, naming the database, not the file's.
    const QString error = openError();
    EXPECT_TRUE(error.contains(QStringLiteral("办公室@/nowhere/at/all"))) << error.toStdString();
    EXPECT_FALSE(error.contains("database.ini")) << error.toStdString();
    EXPECT_FALSE(Database::isOpen());
}

class ServerStoreTest : public StoreTest {
protected:
    StoreKind storeKind() const override { return StoreKind::Server; }
    ServerDatabase& server() const { return *store->server(); }
};

TEST_F(ServerStoreTest, NewDatabaseGetsTheTablesTheirTypesTheStartRowsAndTheVersion) {
    EXPECT_EQ(column("select table_name from information_schema.tables where table_schema = current_schema() "
                     "order by table_name"),
              QStringList({"djmc", "jk1", "jk2", "jk3", "jk4", "schema_version", "usertable"}));
    // Every column of a record table with its family's type, in the file store's order.
    for (const QString& table : Schema::recordTables()) {
        QStringList expected{"编号:bigint"};
        for (const Schema::Column& c : Schema::recordColumns(table))
            expected << c.name + (c.family == Schema::Family::Check ? ":smallint" : ":text");
        EXPECT_EQ(
            column(QStringLiteral("select column_name || ':' || data_type from information_schema.columns "
                                  "where table_name = '%1' order by ordinal_position")
                       .arg(table)),
            expected);
    }
    EXPECT_EQ(column("select column_name from information_schema.columns where table_name = 'usertable' "
                     "order by ordinal_position"),
              QStringList({"编号", "用户", "密码", "职务"}));
    EXPECT_EQ(
        column("select 单据名称 || '|' || 横向 || '|' || 纵向 || '|' || 方向 from djmc order by 单据名称"),
        QStringList({"支票|0|0|横向", "进口单1|0|0|横向", "进口单2|0|0|横向", "进口单3|0|0|纵向"}));
    // The first account's empty password is stored as a hash, as on the file store.
    EXPECT_EQ(column("select 用户 || '|' || 职务 from usertable"), QStringList{"管理员|管理员"});
    const QStringList password = column("select 密码 from usertable");
    ASSERT_EQ(password.size(), 1);
    EXPECT_TRUE(PasswordHash::isHash(password.first()));
    EXPECT_TRUE(PasswordHash::matches(password.first(), QString()));
    EXPECT_EQ(column("select version from schema_version"), QStringList{"1"});
}

TEST_F(ServerStoreTest, ChecksHoldZeroOneOrNullAndNumbersAreNeverHandedOutTwice) {
    exec("insert into jk1 (c1, c2) values (1, null)");
    exec("insert into jk1 (c1) values (0)");
    QSqlQuery q(db());
    EXPECT_FALSE(q.exec("insert into jk1 (c1) values (2)"));
    // The number of the deleted last row is not given again (nor 3, which the refused row took),
    // and nobody can hand in one.
    exec("delete from jk1 where 编号 = 2");
    exec("insert into jk1 (m1) values ('x')");
    EXPECT_EQ(column("select 编号 from jk1 order by 编号"), QStringList({"1", "4"}));
    EXPECT_FALSE(q.exec("insert into jk1 (编号, m1) values (10, 'y')"));
    exec("delete from usertable");
    exec("insert into usertable (用户) values ('张三')");
    EXPECT_EQ(column("select 编号 from usertable"), QStringList{"2"});
}

// The program's statements reach the server with their parameters numbered; what only looks
// like a parameter (in a text, a quoted name, a comment, a cast) stays as written.
TEST_F(ServerStoreTest, NamedParametersAreNumberedOutsideTextsCommentsAndCasts) {
    RecordSet s("q");
    s.setSql("select ':lit' as a, :p as b, :p || '-' || :q as \":c\", 'it''s :p' as d, 2::text as e, "
             "/* :gone */ :q as f -- :gone too\n");
    s.setParam("p", "P");
    s.setParam("q", QStringLiteral("引'号"));
    s.open();
    QStringList row;
    for (int c = 0; c < s.columnCount(); ++c)
        row << s.columns()[c] + "=" + s.value(0, c).toString();
    EXPECT_EQ(row, QStringList({"a=:lit", "b=P", QStringLiteral(":c=P-引'号"), "d=it's :p", "e=2",
                                QStringLiteral("f=引'号")}));
}

TEST_F(ServerStoreTest, ADatabaseWithPartOfTheTablesIsRefusedAndLeftAsItIs) {
    Database::close();
    server().exec("drop table jk2");
    server().exec("drop table usertable");
    server().exec("drop table schema_version");
    const QString error = openError();
    EXPECT_TRUE(error.contains(QStringLiteral("缺少：jk2、usertable"))) << error.toStdString();
    EXPECT_TRUE(error.contains(server().name())) << error.toStdString();
    EXPECT_FALSE(Database::isOpen());

    // Nothing was added to it.
    Database::close();
    QSqlDatabase own = QSqlDatabase::addDatabase("QPSQL", "look");
    own.setHostName(server().host());
    own.setDatabaseName(server().name());
    own.setUserName("postgres");
    ASSERT_TRUE(own.open());
    QSqlQuery q(own);
    ASSERT_TRUE(
        q.exec("select string_agg(table_name, ',' order by table_name) from information_schema.tables "
               "where table_schema = current_schema()") &&
        q.next());
    EXPECT_EQ(q.value(0).toString(), "djmc,jk1,jk3,jk4");
    q.finish();
    own.close();
}

TEST_F(ServerStoreTest, ADatabaseWithoutTheVersionRowGetsIt) {
    Database::close();
    server().exec("drop table schema_version");
    Database::open();
    EXPECT_EQ(column("select version from schema_version"), QStringList{"1"});
}

// A store that a newer program has changed is not opened by this one, on either store.
class NewerVersion : public EveryStore<StoreTest> {};
TRFP_ON_EVERY_STORE(NewerVersion);

TEST_P(NewerVersion, IsRefusedWithItsNumber) {
    exec("update schema_version set version = 7");
    Database::close();
    const QString error = openError();
    EXPECT_TRUE(error.contains(QStringLiteral("结构版本为 7"))) << error.toStdString();
    EXPECT_FALSE(Database::isOpen());
    // The same version as the program's opens.
    QSqlDatabase raw = QSqlDatabase::database(Database::connectionName(), false);
    ASSERT_TRUE(raw.open());
    exec("update schema_version set version = 1");
    raw.close();
    EXPECT_NO_THROW(Database::open());
    EXPECT_TRUE(Database::isOpen());
}

} // namespace

namespace {

// The server stops in the middle of an edit (a restart, the network) and comes back. A server of
// its own, since the test run's is shared by the test programs running beside this one.
TEST(ServerGoesAway, TheEditSurvivesNothingIsTakenAsSavedAndTheNextOperationReconnects) {
    const PrivateCluster cluster(QStringLiteral("away"));
    ASSERT_TRUE(cluster.run("start"));
    {
        ServerDatabase base(cluster.folder());
        ASSERT_TRUE(base.error().isEmpty()) << base.error().toStdString();
        TempInstall install;
        install.write("database.ini", base.ini());
        Database::open();
        const auto closeStore = qScopeGuard([] { Database::close(); });
        base.exec("insert into jk1 (m1) values ('stored')");
        auto stored = [] {
            QSqlQuery q(QSqlDatabase::database(Database::connectionName(), false));
            return q.exec("select m1 from jk1") && q.next() ? q.value(0).toString() : QString("<none>");
        };

        RecordSet set("jk1qry");
        set.setSql("select * from jk1 order by 编号");
        set.setBaseTable("jk1", "编号");
        set.open();
        set.Edit();
        set.setValue("m1", "typed");

        ASSERT_TRUE(cluster.run("pause"));
        // The save that meets the lost connection, and one while the server is still away.
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            EXPECT_THROW(set.UpdateBatch(), AppError);
            EXPECT_EQ(set.state(), RecordSet::State::Edit);
            EXPECT_EQ(set.value("m1").toString(), "typed");
            EXPECT_TRUE(set.isModified());
        }

        ASSERT_TRUE(cluster.run("resume"));
        EXPECT_NO_THROW(set.UpdateBatch());
        EXPECT_EQ(set.state(), RecordSet::State::Browse);
        EXPECT_EQ(stored(), "typed");
        // And the set reads again.
        set.close();
        EXPECT_NO_THROW(set.open());
        EXPECT_EQ(set.value("m1").toString(), "typed");

        // A server that is away when the program starts: the start reports it, and once the
        // server is there the next operation connects and finds the tables.
        set.close();
        Database::close();
        ASSERT_TRUE(cluster.run("pause"));
        EXPECT_THROW(Database::open(), AppError);
        EXPECT_THROW(set.open(), AppError);
        ASSERT_TRUE(cluster.run("resume"));
        EXPECT_NO_THROW(set.open());
        EXPECT_EQ(set.value("m1").toString(), "typed");
    }
}

} // namespace
