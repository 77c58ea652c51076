#include "data/PasswordUpgrade.h"

#include "common/AppError.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"

#include <QList>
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
} // namespace

QString PasswordUpgrade::run(QSqlDatabase& db, int* hashed) {
    if (hashed)
        *hashed = 0;
    QString error;
    if (plainPasswords(db, error).isEmpty())
        return error;
    // Read again inside the transaction: another copy starting at the same moment may have
    // upgraded some already. Each update also matches the plain value it replaces.
    if (!db.transaction())
        return db.lastError().text();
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
            q.addBindValue(PasswordHash::hash(p.password));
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
