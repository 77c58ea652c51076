#include "store/PasswordUpgrade.h"

#include "common/AppError.h"
#include "sql/Schema.h"
#include "sql/StoreDialect.h"
#include "store/PasswordHash.h"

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
// (the key is added first) or does not exist (the login reports that). Throws AppError when the
// reading breaks off.
QList<Plain> plainPasswords(QSqlDatabase& db) {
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
        throw AppError(q.lastError().text());
    return out;
}

// The transaction starts with the write lock, so that two copies of the program starting at the
// same moment take turns: the second waits for the first (the store's busy timeout), then finds
// nothing left to do.
void beginWriting(QSqlDatabase& db, const StoreDialect& dialect) {
    QSqlQuery q(db);
    bool begun = false;
    for (const QString& sql : dialect.beginWriting(QStringLiteral("usertable"))) {
        if (!q.exec(sql)) {
            const QString text = q.lastError().text();
            if (begun)
                db.rollback();
            throw AppError(text);
        }
        begun = true;
    }
}

// Hashes the passwords of `plain` under the lock, taking the hash made before it where the
// password is still the one it was made of. Each update also matches the plain value it replaces.
void replace(QSqlDatabase& db, const QList<Plain>& plain,
             const QHash<QString, QPair<QString, QString>>& ready) {
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("update usertable set 密码 = ? where %1 = ? and 密码 = ?")
                       .arg(Schema::keyColumn())))
        throw AppError(q.lastError().text());
    for (const Plain& p : plain) {
        const auto prepared = ready.constFind(p.key.toString());
        q.addBindValue(prepared != ready.cend() && prepared->first == p.password
                           ? prepared->second
                           : PasswordHash::hash(p.password));
        q.addBindValue(p.key);
        q.addBindValue(p.password);
        if (!q.exec())
            throw AppError(q.lastError().text());
    }
}
} // namespace

int PasswordUpgrade::run(QSqlDatabase& db, const StoreDialect& dialect) {
    const QList<Plain> seen = plainPasswords(db);
    if (seen.isEmpty())
        return 0;
    // Hashing is slow on purpose (a tenth of a second each): it is done before the lock is taken,
    // so that another copy waits only for the writes. Each account gets a salt of its own.
    QHash<QString, QPair<QString, QString>> ready; // key -> plain value, its hash
    for (const Plain& p : seen)
        ready.insert(p.key.toString(), {p.password, PasswordHash::hash(p.password)});
    beginWriting(db, dialect);
    // Read again under the lock: another copy may have hashed some already, or a password may
    // have changed.
    QList<Plain> plain;
    try {
        plain = plainPasswords(db);
        replace(db, plain, ready);
        if (!db.commit())
            throw AppError(db.lastError().text());
    } catch (const AppError&) {
        db.rollback();
        throw;
    }
    return int(plain.size());
}
