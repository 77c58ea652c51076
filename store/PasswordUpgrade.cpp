#include "store/PasswordUpgrade.h"

#include "common/AppError.h"
#include "store/PasswordHash.h"
#include "sql/Schema.h"
#include "serverstore/ServerStore.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
struct Plain {
    QVariant key;
    QString password;
};

// The accounts whose password is neither Null nor a hash. Empty when the table has no key yet
// (the key is added first) or does not exist (the login reports that).
QList<Plain> plainPasswords(QSqlDatabase& db, QString& error) {
    QList<Plain> out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(
            QStringLiteral("select %1, 密码 from usertable where 密码 is not null").arg(Schema::keyColumn())))
        return out;
    while (q.next()) {
        const QString value = q.value(1).toString();
        if (!PasswordHash::isHash(value))
            out.append({q.value(0), value});
    }
    if (q.lastError().isValid())
        error = q.lastError().text();
    return out;
}

QString rollBack(QSqlDatabase& db, const QString& text) {
    db.rollback();
    return text;
}

// The transaction starts with the write lock, so that two copies of the program starting at the
// same moment take turns: the second waits for the first (the store's busy timeout), then finds
// nothing left to do. A transaction that read first and wrote later could not wait: SQLite
// refuses its write at once when another copy wrote meanwhile, and that copy would start
// without a store.
QString beginWriting(QSqlDatabase& db) {
    QSqlQuery q(db);
    if (ServerStore::isServer(db)) {
        if (!db.transaction())
            return db.lastError().text();
        // Others may still read the accounts (a login) but not change them.
        if (!q.exec(QStringLiteral("LOCK TABLE usertable IN SHARE ROW EXCLUSIVE MODE")))
            return rollBack(db, q.lastError().text());
        return QString();
    }
    return q.exec(QStringLiteral("BEGIN IMMEDIATE")) ? QString() : q.lastError().text();
}
} // namespace

QString PasswordUpgrade::run(QSqlDatabase& db, int* hashed) {
    if (hashed)
        *hashed = 0;
    QString error;
    const QList<Plain> seen = plainPasswords(db, error);
    if (seen.isEmpty())
        return error;
    // Hashing is slow on purpose (a tenth of a second each): it is done before the lock is taken,
    // so that another copy waits only for the writes. Each account gets a salt of its own.
    QHash<QString, QPair<QString, QString>> ready; // key -> plain value, its hash
    try {
        for (const Plain& p : seen)
            ready.insert(p.key.toString(), {p.password, PasswordHash::hash(p.password)});
    } catch (const AppError& e) {
        return e.text();
    }
    const QString begun = beginWriting(db);
    if (!begun.isEmpty())
        return begun;
    // Read again under the lock: another copy may have hashed some already, or a password may
    // have changed. Each update also matches the plain value it replaces.
    QList<Plain> plain;
    try {
        plain = plainPasswords(db, error);
        if (!error.isEmpty())
            return rollBack(db, error);
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("update usertable set 密码 = ? where %1 = ? and 密码 = ?")
                           .arg(Schema::keyColumn())))
            return rollBack(db, q.lastError().text());
        for (const Plain& p : plain) {
            const auto prepared = ready.constFind(p.key.toString());
            q.addBindValue(prepared != ready.cend() && prepared->first == p.password
                               ? prepared->second
                               : PasswordHash::hash(p.password));
            q.addBindValue(p.key);
            q.addBindValue(p.password);
            if (!q.exec())
                return rollBack(db, q.lastError().text());
        }
    } catch (const AppError& e) {
        return rollBack(db, e.text());
    }
    if (!db.commit())
        return rollBack(db, db.lastError().text());
    if (hashed)
        *hashed = int(plain.size());
    return QString();
}
