#include "DataTestSupport.h"
#include "common/AppError.h"
#include "common/InstallDir.h"
#include "store/PasswordHash.h"
#include "store/PasswordUpgrade.h"

#include <QDir>
#include <QFile>

namespace {

TEST(PasswordHash, HashOpensWithTheLoginRuleOnly) {
    // The stored password of an account, and what a user may type.
    struct Case {
        QString password;
        QString typed;
        bool opens;
    };
    const Case cases[] = {
        {"Secret", "Secret", true},
        {"Secret", "secret", false},
        {"Secret", " Secret\t", true},
        {"  pw ", "pw", true},
        {"  pw ", "p w", false},
        {"pw", QString::fromUtf8("pw\u3000"), false}, // an ideographic space is no blank
        {"\tab c\r\n", "ab c", true},
        {"", "", true},
        {"", "    ", true},
        {"", "x", false},
        {"密码一", "密码一", true},
        {"密码一", "密码二", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.toStdString() + " / '" + c.typed.toStdString() + "'");
        const QString stored = PasswordHash::hash(c.password);
        EXPECT_TRUE(stored.startsWith("$argon2id$"));
        EXPECT_EQ(PasswordHash::matches(stored, c.typed), c.opens);
    }
    // Salted: the same password never gives the same value twice.
    EXPECT_NE(PasswordHash::hash("same"), PasswordHash::hash("same"));
}

TEST(PasswordHash, NullOpensWithAnEmptyBoxOnly) {
    EXPECT_TRUE(PasswordHash::matches(QVariant(), ""));
    EXPECT_FALSE(PasswordHash::matches(QVariant(), " "));
    EXPECT_FALSE(PasswordHash::matches(QVariant(), "x"));
}

TEST(PasswordHash, OnlyAWholeHashStringCountsAsAHash) {
    const QString real = PasswordHash::hash("x");
    struct Case {
        QString value;
        bool hash;
    };
    const Case cases[] = {
        {real, true},
        {"", false},
        {"password", false},
        {"$argon2id$", false},
        {"$argon2id$v=19$m=65536,t=2,p=1$salt$hash", false},
        {"$argon2id$v=19$m=65536,t=2,p=1$*salt*$*hash*", false},
        {" " + real, false},
        {"$argon2i$" + real.mid(10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(PasswordHash::isHash(c.value), c.hash);
    }
}

// A store made before the passwords were hashed, or copied from an older copy of the program.
class PlainPasswords : public StoreTest {
protected:
    QByteArray storeBytes() const {
        QByteArray all;
        for (const char* f : {"trfp.db", "trfp.db-wal"})
            all += install.read(f);
        return all;
    }
};

TEST_F(PlainPasswords, AreHashedAtOpenAndLeaveNoTraceInTheFile) {
    const QString keptHash = PasswordHash::hash("already");
    struct Account {
        const char* name;
        QVariant password;
        QString opensWith; // what the hash must accept
    };
    const QList<Account> accounts = {
        {"plain", "Kangaroo-Plain-1", "Kangaroo-Plain-1"},
        {"spaces", "  Wombat-Spaced  ", "Wombat-Spaced"},
        {"lookalike", "$argon2id$Platypus-LookAlike", "$argon2id$Platypus-LookAlike"},
        {"hashed", keptHash, "already"},
        {"empty", "", "   "},
        {"none", QVariant(), ""},
    };
    exec("delete from usertable");
    for (const Account& a : accounts)
        exec("insert into usertable (用户, 密码) values (?, ?)", {QString::fromUtf8(a.name), a.password});
    Database::close();
    ASSERT_TRUE(storeBytes().contains("Kangaroo-Plain-1")); // the check below can find a password

    Database::open();
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("select 用户, 密码 from usertable order by 编号"));
    for (const Account& a : accounts) {
        SCOPED_TRACE(a.name);
        ASSERT_TRUE(q.next());
        const QVariant stored = q.value(1);
        if (a.password.isNull()) {
            EXPECT_TRUE(stored.isNull());
            continue;
        }
        EXPECT_TRUE(PasswordHash::isHash(stored.toString()));
        EXPECT_TRUE(PasswordHash::matches(stored, a.opensWith));
        EXPECT_FALSE(PasswordHash::matches(stored, a.opensWith + "x"));
        if (a.password.toString() == keptHash)
            EXPECT_EQ(stored.toString(), keptHash); // a hash is left as it is
    }
    q.finish();
    Database::close();
    const QByteArray bytes = storeBytes();
    for (const char* secret : {"Kangaroo-Plain-1", "Wombat-Spaced", "Platypus-LookAlike"})
        EXPECT_FALSE(bytes.contains(secret)) << secret;
}

// Two copies of the program started together on a store with plain passwords: each gets its
// store. The second waits while the first hashes and writes, then finds nothing left to do.
using PlainPasswordsOnEveryStore = EveryStore<StoreTest>;
TRFP_ON_EVERY_STORE(PlainPasswordsOnEveryStore);

TEST_P(PlainPasswordsOnEveryStore, TwoCopiesStartingTogetherBothGetTheStore) {
    exec("delete from usertable");
    for (int i = 0; i < 8; ++i) // hashing them takes the better part of a second
        exec("insert into usertable (用户, 密码) values (?, ?)",
             {QStringLiteral("用户%1").arg(i), QStringLiteral("Dingo-Plain-%1").arg(i)});
    Database::close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kKillTestFolder, install.path());
    QProcess copies[2];
    for (QProcess& copy : copies) {
        copy.setProcessEnvironment(env);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(),
                   {"--gtest_also_run_disabled_tests", "--gtest_filter=PasswordUpgradeCopy.DISABLED_Opens"});
    }
    for (QProcess& copy : copies) {
        ASSERT_TRUE(copy.waitForFinished(60000));
        const QByteArray out = copy.readAll();
        EXPECT_EQ(copy.exitCode(), 0) << out.constData();
        EXPECT_TRUE(out.contains("opened\n")) << out.constData();
    }

    Database::open();
    EXPECT_EQ(column("select count(*) from usertable where 密码 like '$argon2id$%'"), QStringList{"8"});
}

// A store that refuses the new hashes: the upgrade says why and changes nothing, and the store
// holds no transaction of it afterwards.
TEST_P(PlainPasswordsOnEveryStore, AFailedUpgradeThrowsTheStoresReasonAndChangesNothing) {
    exec("delete from usertable");
    exec("insert into usertable (用户, 密码) values ('plain', 'Quokka-Plain')");
    // Statements that no store can prepare, run as they are.
    QSqlQuery q(db());
    const QStringList refuse =
        storeKind() == StoreKind::Server
            ? QStringList{"CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                          "$$ BEGIN RAISE EXCEPTION 'hashes refused'; END $$",
                          "CREATE TRIGGER refuse BEFORE UPDATE ON usertable FOR EACH ROW EXECUTE FUNCTION "
                          "refuse()"}
            : QStringList{
                  "CREATE TRIGGER refuse BEFORE UPDATE ON usertable BEGIN SELECT RAISE(ABORT, 'hashes "
                  "refused'); END"};
    for (const QString& sql : refuse)
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    q.finish();
    QSqlDatabase store = db();
    try {
        PasswordUpgrade::run(store, Database::dialect());
        ADD_FAILURE() << "the upgrade went through";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("hashes refused")) << e.text().toStdString();
    }
    EXPECT_EQ(column("select 密码 from usertable"), QStringList{"Quokka-Plain"});
    ASSERT_TRUE(store.transaction()) << store.lastError().text().toStdString();
    EXPECT_TRUE(store.rollback());
}

// One copy of the program in the folder the test above hands over: opens the store as the
// program does at start.
TEST(PasswordUpgradeCopy, DISABLED_Opens) {
    const QString folder = qEnvironmentVariable(kKillTestFolder);
    if (folder.isEmpty())
        GTEST_SKIP();
    InstallDir::set(folder);
    try {
        Database::open();
    } catch (const AppError& e) {
        FAIL() << e.text().toStdString();
    }
    std::fputs("opened\n", stdout);
    std::fflush(stdout);
    Database::close();
}

} // namespace
