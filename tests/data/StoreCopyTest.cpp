/*
 * Tests that StoreCopy::run moves the SQLite file store onto the server database exactly and never
 * writes to the file. SetUp fills the file with gaps, deleted rows and changed settings, then
 * closes the program's connection. It records a SHA-256 digest of the file and a dump of every
 * table, read through a read-only connection. Each test then runs the copy into the database named
 * by `target` and opens its own "target" connection with openTarget to compare dumps, counters and
 * passwords. TearDown removes that connection again.
 */
#include "store/StoreCopy.h"
#include "DataTestSupport.h"
#include "common/AppError.h"
#include "sql/Schema.h"
#include "store/PasswordHash.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlRecord>

// Moving an office's file store onto the server.
namespace {

// Every row of a table as text, in key order (djmc by name), Null as "<null>".
QStringList dump(const QString& connection, const QString& table) {
    // Passing false takes the named connection as it is without opening it, so the caller must
    // have opened "source" or "target" first.
    QSqlQuery q(QSqlDatabase::database(connection, false));
    // Without an order by, neither store fixes the row order, so the dumps of the file and of the
    // server could not be compared line for line.
    const QString order = table == "djmc" ? "单据名称" : "编号";
    EXPECT_TRUE(q.exec(QStringLiteral("select * from %1 order by %2").arg(table, order)))
        << q.lastError().text().toStdString();
    QStringList out;
    while (q.next()) {
        QStringList values;
        // Each value is prefixed with its field name, so a column that is missing, renamed or
        // reordered on the server shows in the comparison.
        for (int i = 0; i < q.record().count(); ++i)
            values << q.record().fieldName(i) + "=" +
                          (q.value(i).isNull() ? "<null>" : q.value(i).toString());
        out << values.join('|');
    }
    return out;
}

// The digest taken in SetUp is compared with this one after the copy, which proves the copy opened
// the file without changing a byte.
QByteArray digest(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class StoreCopyTest : public StoreTest {
protected:
    // A file store an office has worked on: documents of every kind with gaps in their numbers
    // (the last ones deleted too), texts that need care, changed settings and accounts.
    void SetUp() override {
        StoreTest::SetUp();
        // Five rows with e3 Null and c2 alternating 1, 0, 1, 0, 1, so Nulls, check values and the
        // escaped text all have to survive the copy.
        for (int i = 1; i <= 5; ++i)
            exec("insert into jk1 (m1, e3, c2) values (?, ?, ?)",
                 {QStringLiteral("申报单 %1\n第二行\t制表 \\ 反斜杠 'quote'").arg(i), QVariant(), i % 2});
        // This leaves numbers 1, 3 and 4, which is the jk1:3 the copy must report.
        exec("delete from jk1 where 编号 in (2, 5)"); // 5 was the highest: never handed out again
        // An empty string rather than Null in a36, so a store that turned '' into Null would fail
        // the dump comparison.
        exec("insert into jk2 (b1, a36, d8) values ('准照', '', 0)");
        exec("insert into jk3 (g30, f72) values ('附件', 'x')");
        exec("insert into jk4 (x1, z22, s1) values ('壹佰元整', '100.00', 1)");
        // Changes a template row so the file's djmc differs from the template rows a new server
        // database starts with, which the second test relies on.
        exec("update djmc set 单据图片 = '/home/clerk/票.png', 横向 = -3 where 单据名称 = '支票'");
        // This account has a Null password. Together with the store's first account it gives the
        // usertable:2 the copy must report.
        exec("insert into usertable (用户, 密码, 职务) values ('张三', NULL, '出纳')");
        exec("insert into usertable (用户, 密码, 职务) values ('李四', 'pw', '会计')");
        // Deleting the account leaves its number used but gone, so the server's counter must skip
        // it and hand out 4 next.
        exec("delete from usertable where 用户 = '李四'");
        // Closed before hashing and reading, so every row the program wrote is in the file on
        // disk.
        Database::close();
        sourceFile = install.file("trfp.db");
        before = digest(sourceFile);
        {
            QSqlDatabase file = QSqlDatabase::addDatabase("QSQLITE", "source");
            file.setDatabaseName(sourceFile);
            // Read-only, so reading the expectations cannot itself change the file whose digest
            // was just taken.
            file.setConnectOptions("QSQLITE_OPEN_READONLY");
            ASSERT_TRUE(file.open());
            for (const QString& t : Schema::tables())
                expected[t] = dump("source", t);
            file.close();
        }
        // Only called once the QSqlDatabase handle has gone out of scope at the end of the block,
        // which Qt needs to drop a connection cleanly.
        QSqlDatabase::removeDatabase("source");

        // The copy is given the test server's host and database, connecting as postgres.
        target.host = server.host();
        target.name = server.name();
        target.user = "postgres";
    }
    // Drops the connection openTarget made, so the next test's addDatabase("target") gets a fresh
    // one.
    void TearDown() override {
        QSqlDatabase::database("target", false).close();
        QSqlDatabase::removeDatabase("target");
    }
    // Opened only after StoreCopy::run, so the test reads what the copy left and not a state taken
    // before it.
    void openTarget() {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "target");
        db.setHostName(server.host());
        db.setDatabaseName(server.name());
        db.setUserName("postgres");
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }

    QString sourceFile;
    QByteArray before;
    // One dump per table of Schema::tables(), taken from the file in SetUp.
    QHash<QString, QStringList> expected;
    ServerDatabase server;
    ServerSettings target;
};

TEST_F(StoreCopyTest, ServerHoldsExactlyTheFilesRowsAndNumbersGoOnPastTheHighest) {
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    // Counts come back in table order with the rows copied: jk1 has 3 after two deletions, djmc
    // has the file's 4 setting rows, and usertable has 2 accounts.
    const QList<StoreCopy::Count> counts = StoreCopy::run(sourceFile, target);
    QStringList listed;
    for (const auto& c : counts)
        listed << c.table + ":" + QString::number(c.rows);
    EXPECT_EQ(listed, QStringList({"jk1:3", "jk2:1", "jk3:1", "jk4:1", "djmc:4", "usertable:2"}));

    openTarget();
    // Every table on the server must equal the file's table, Nulls and escaped text included.
    for (const QString& t : Schema::tables())
        EXPECT_EQ(dump("target", t), expected[t]) << t.toStdString();
    // New numbers follow the highest the file gave, deleted rows included.
    QSqlQuery q(QSqlDatabase::database("target"));
    ASSERT_TRUE(q.exec("insert into jk1 (m1) values ('next') returning 编号") && q.next());
    // The file handed out up to 5 before 2 and 5 were deleted, so the server must continue with 6
    // and not 5.
    EXPECT_EQ(q.value(0).toLongLong(), 6);
    ASSERT_TRUE(q.exec("insert into usertable (用户) values ('王五') returning 编号") && q.next());
    // The numbers used are 1 to 3 and the third was deleted, so the next account gets 4.
    EXPECT_EQ(q.value(0).toLongLong(), 4);
    EXPECT_EQ(digest(sourceFile), before);
}

// A server database the program has already opened holds its own first account and template rows.
// The copy must replace them with the file's and neither refuse nor add to them.
TEST_F(StoreCopyTest, ADatabaseTheProgramMadeTakesTheFilesSettingsAndAccountsInstead) {
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    // database.ini pointing at the server makes Database::open create the program's rows there
    // instead of in the file.
    install.write("database.ini", server.ini());
    Database::open(); // the first account and the template rows of a new store
    Database::close();
    StoreCopy::run(sourceFile, target);
    openTarget();
    EXPECT_EQ(dump("target", "djmc"), expected["djmc"]);
    EXPECT_EQ(dump("target", "usertable"), expected["usertable"]);
}

// A target holding a document makes run throw an AppError naming the table. Nothing is written,
// not even the settings or accounts that a copy would otherwise replace.
TEST_F(StoreCopyTest, ATargetWithDocumentsIsRefusedAndLeftAsItWas) {
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    install.write("database.ini", server.ini());
    Database::open();
    exec("insert into jk3 (g1) values ('已有的附件')");
    // Changes djmc in the target so that an overwrite by the file's settings would show in the
    // comparison below.
    exec("update djmc set 横向 = 9");
    Database::close();
    openTarget();
    const QStringList jk3 = dump("target", "jk3"), djmc = dump("target", "djmc"),
                      users = dump("target", "usertable");
    try {
        StoreCopy::run(sourceFile, target);
        ADD_FAILURE() << "copied into a database with documents";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("jk3")) << e.text().toStdString();
    }
    EXPECT_EQ(dump("target", "jk3"), jk3);
    EXPECT_EQ(dump("target", "djmc"), djmc);
    EXPECT_EQ(dump("target", "usertable"), users);
    // jk1 stays empty, so none of the file's three documents were copied before the refusal.
    EXPECT_EQ(dump("target", "jk1"), QStringList());
    EXPECT_EQ(digest(sourceFile), before);
}

// A value the server rejects must make run throw and leave the target database with no tables at
// all, so a copy either happens whole or not at all.
TEST_F(StoreCopyTest, AValueTheServerCannotKeepStopsTheWholeCopy) {
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    {
        // Opened without the read-only option, because this connection has to damage the file.
        QSqlDatabase file = QSqlDatabase::addDatabase("QSQLITE", "damage");
        file.setDatabaseName(sourceFile);
        ASSERT_TRUE(file.open());
        // Written by the file store's checks of another kind, or damaged: 2 in a check column.
        ASSERT_TRUE(QSqlQuery(file).exec("update jk4 set s2 = 2"));
        file.close();
    }
    QSqlDatabase::removeDatabase("damage");
    EXPECT_THROW(StoreCopy::run(sourceFile, target), AppError);
    openTarget();
    QSqlQuery q(QSqlDatabase::database("target"));
    // Counts every table in the server's current schema, so a half-made copy with empty tables
    // would also fail.
    ASSERT_TRUE(
        q.exec("select count(*) from information_schema.tables where table_schema = current_schema()") &&
        q.next());
    EXPECT_EQ(q.value(0).toInt(), 0); // not even the tables
}

// A file from before the passwords were hashed, or written by an older copy of the program since:
// its plain passwords are hashed on this PC, so that no trace of them reaches the server, whose
// log and old row versions would keep them long after an update replaced them.
TEST_F(StoreCopyTest, PlainPasswordsAreHashedBeforeTheyReachTheServer) {
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    // A password that is already hashed must arrive on the server as this exact text and not be
    // hashed a second time.
    const QString kept = PasswordHash::hash("already");
    {
        QSqlDatabase file = QSqlDatabase::addDatabase("QSQLITE", "older");
        file.setDatabaseName(sourceFile);
        ASSERT_TRUE(file.open());
        QSqlQuery q(file);
        // The file's accounts are replaced by five rows with the same user name. Their numbers on
        // the server keep the insert order, which the checks below read back.
        ASSERT_TRUE(q.exec("delete from usertable"));
        ASSERT_TRUE(q.prepare("insert into usertable (用户, 密码) values (?, ?)"));
        // The cases are a plain password, one with surrounding spaces, an empty one, an already
        // hashed one and a Null.
        for (const QVariant& password : {QVariant("Quokka-Plain-7"), QVariant("  Numbat-Spaced  "),
                                         QVariant(""), QVariant(kept), QVariant()}) {
            q.addBindValue(QStringLiteral("用户"));
            q.addBindValue(password);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        file.close();
    }
    QSqlDatabase::removeDatabase("older");

    StoreCopy::run(sourceFile, target);
    openTarget();
    QSqlQuery q(QSqlDatabase::database("target"));
    ASSERT_TRUE(q.exec("select 密码 from usertable order by 编号"));
    // opensWith is the text the stored hash must accept. The test expects the spaced password to
    // match without its spaces, and the empty one to match three spaces.
    const struct {
        const char* opensWith; // nullptr: Null stays Null
        bool unchanged;
    } expected[] = {{"Quokka-Plain-7", false},
                    {"Numbat-Spaced", false},
                    {"   ", false},
                    {"already", true},
                    {nullptr, true}};
    for (const auto& e : expected) {
        ASSERT_TRUE(q.next());
        const QVariant stored = q.value(0);
        if (!e.opensWith) {
            EXPECT_TRUE(stored.isNull());
            continue;
        }
        // Every non-Null password, the empty one included, must be stored as a hash.
        EXPECT_TRUE(PasswordHash::isHash(stored.toString())) << stored.toString().toStdString();
        EXPECT_TRUE(PasswordHash::matches(stored, e.opensWith)) << e.opensWith;
        // The already hashed value is compared as text, so hashing it again would fail here.
        if (e.unchanged)
            EXPECT_EQ(stored.toString(), kept);
    }
    // Nothing of them in the server's log either.
    ASSERT_TRUE(q.exec("CHECKPOINT"));
    const QDir wal(ServerDatabase::clusterFolder() + "/data/pg_wal");
    ASSERT_TRUE(wal.exists());
    for (const QFileInfo& f : wal.entryInfoList(QDir::Files)) {
        QFile segment(f.filePath());
        ASSERT_TRUE(segment.open(QIODevice::ReadOnly));
        const QByteArray bytes = segment.readAll();
        // Only the two non-blank passwords are searched for, since an empty or blank text would be
        // found in any segment.
        for (const char* secret : {"Quokka-Plain-7", "Numbat-Spaced"})
            EXPECT_FALSE(bytes.contains(secret)) << secret << " in " << f.fileName().toStdString();
    }
}

} // namespace
