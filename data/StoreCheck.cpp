#include "data/StoreCheck.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {
// SQLite's primary result codes for "database disk image is malformed" and "file is not a
// database".
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;
} // namespace

StoreCheck::Outcome StoreCheck::quickCheck(QSqlDatabase& db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        const QSqlError e = q.lastError();
        const int code = e.nativeErrorCode().toInt() & 0xff;
        if (code == kCorrupt)
            return {Result::Damaged, e.text()};
        return {Result::NotADatabase, e.text()};
    }
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    if (q.lastError().isValid())
        return {Result::Damaged, q.lastError().text()};
    if (problems == QStringList{QStringLiteral("ok")})
        return {Result::Sound, QString()};
    // The first few lines say enough; a badly damaged store lists a hundred.
    return {Result::Damaged, problems.mid(0, 5).join(QLatin1Char('\n'))};
}
