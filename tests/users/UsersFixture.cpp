/*
 * Gives every users test a fresh store, the program's open database connection and the record set
 * userqry over usertable ordered by 编号, which is set up here but left closed. seed(), stored() and
 * storedPassword() work on the table by plain SQL on that same connection, bypassing the record
 * set. type() feeds text to a widget as key events.
 */
#include "UsersFixture.h"

#include "data/RecordSet.h"
#include "sql/Schema.h"
#include "store/Database.h"
#include "store/PasswordHash.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>

TRFP_ON_EVERY_STORE(UsersOnEveryStore);

void UsersFixture::SetUp() {
    // Each test gets its own store of the parameter's kind at the install path, and it must have
    // built without error before the database is opened on it.
    store = std::make_unique<TestStore>(storeKind(), install.path());
    ASSERT_TRUE(store->error().isEmpty()) << store->error().toStdString();
    Database::open();
    userqry = std::make_unique<RecordSet>(QStringLiteral("userqry"));
    userqry->setSql(QStringLiteral("select * from usertable order by 编号"));
    // Naming the base table and its key column lets the set write edited rows back.
    userqry->setBaseTable(QStringLiteral("usertable"), Schema::keyColumn());
}

UsersFixture::~UsersFixture() {
    // The set is dropped before the database closes, since it uses that connection.
    userqry.reset();
    Database::close();
}

void UsersFixture::seed(const QList<Account>& accounts) {
    QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
    // All existing rows go first, so a test sees only the accounts it passes; an empty list leaves
    // the table empty.
    EXPECT_TRUE(q.exec(QStringLiteral("delete from usertable"))) << q.lastError().text().toStdString();
    for (const Account& a : accounts) {
        q.prepare(QStringLiteral("insert into usertable (用户, 密码, 职务) values (?, ?, ?)"));
        q.addBindValue(a.name);
        // A default QVariant password binds as NULL, a QString as text, even when it is empty.
        q.addBindValue(a.password);
        q.addBindValue(a.job);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
}

QStringList UsersFixture::stored() const {
    QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
    EXPECT_TRUE(q.exec(QStringLiteral("select 用户, 密码, 职务 from usertable order by 编号")));
    QStringList out;
    while (q.next()) {
        QStringList parts;
        for (int i = 0; i < 3; ++i)
            parts << (q.value(i).isNull()                                     ? QStringLiteral("<null>")
                      : i == 1 && PasswordHash::isHash(q.value(i).toString()) ? QStringLiteral("<hash>")
                                                                              : q.value(i).toString());
        out << parts.join(QLatin1Char('|'));
    }
    return out;
}

QVariant UsersFixture::storedPassword(int row) const {
    QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
    EXPECT_TRUE(q.exec(QStringLiteral("select 密码 from usertable order by 编号")));
    // Walks the rows in 编号 order up to the wanted index; running past the end is a test failure
    // and returns a null QVariant.
    for (int i = 0; q.next(); ++i)
        if (i == row)
            return q.value(0);
    ADD_FAILURE() << "no account at row " << row;
    return QVariant();
}

void UsersFixture::type(QWidget* w, const QString& text) {
    for (QChar c : text) {
        // Key code 0 with only the character as text; each event goes straight to w, so it works
        // whether or not w has focus.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
