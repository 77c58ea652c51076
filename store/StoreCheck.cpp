#include "store/StoreCheck.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace {
// SQLite's primary result codes for "database disk image is malformed" and "file is not a
// database".
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;
// A statement that failed: on a damaged page, or on a file that is no database at all.
StoreCheck::Outcome failed(const QSqlError& e) {
    const int code = e.nativeErrorCode().toInt() & 0xff;
    return {code == kCorrupt ? StoreCheck::Result::Damaged : StoreCheck::Result::NotADatabase, e.text()};
}

} // namespace

StoreCheck::Outcome StoreCheck::quickCheck(QSqlDatabase& db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA quick_check")))
        return failed(q.lastError());
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    if (q.lastError().isValid())
        return {Result::Damaged, q.lastError().text()};
    return fromLines(problems);
}

StoreCheck::Outcome StoreCheck::fromLines(const QStringList& lines) {
    if (lines == QStringList{QStringLiteral("ok")})
        return {Result::Sound, QString()};
    // The first few lines say enough; a badly damaged store lists a hundred.
    return {Result::Damaged, lines.mid(0, 5).join(QLatin1Char('\n'))};
}

StoreCheck::Outcome StoreCheck::lengthCheck(QSqlDatabase& db, qint64 fileBytes) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA page_count")) || !q.next())
        return failed(q.lastError());
    const qint64 pages = q.value(0).toLongLong();
    if (!q.exec(QStringLiteral("PRAGMA page_size")) || !q.next())
        return failed(q.lastError());
    const qint64 pageSize = q.value(0).toLongLong();
    // The header's own count of pages, which SQLite trusts only while it is current, and which a
    // cut-off copy keeps.
    qint64 headerPages = 0;
    QFile file(db.databaseName());
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray h = file.read(100);
        const auto be32 = [&h](int at) {
            return (quint32(quint8(h[at])) << 24) | (quint32(quint8(h[at + 1])) << 16) |
                   (quint32(quint8(h[at + 2])) << 8) | quint32(quint8(h[at + 3]));
        };
        if (h.size() == 100 && be32(92) == be32(24))
            headerPages = be32(28);
    }
    const qint64 needed = std::max(pages, headerPages) * pageSize;
    if (needed > fileBytes)
        return {Result::Damaged, QStringLiteral("文件只有 %1 字节，数据库却需要 %2 字节：文件不完整。")
                                     .arg(fileBytes)
                                     .arg(needed)};
    return {Result::Sound, QString()};
}
