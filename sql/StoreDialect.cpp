#include "sql/StoreDialect.h"

#include "sql/SqlText.h"

#include <QSqlDatabase>

StoreDialect StoreDialect::file() {
    return StoreDialect(false);
}

StoreDialect StoreDialect::server() {
    return StoreDialect(true);
}

StoreDialect StoreDialect::of(const QSqlDatabase& db) {
    return StoreDialect(db.driverName() == server().driverName());
}

QString StoreDialect::driverName() const {
    return m_server ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
}

QString StoreDialect::stillHolds(const QString& column, bool storedText) const {
    if (m_server)
        return SqlText::quoted(column) + QStringLiteral(" IS NOT DISTINCT FROM ?");
    // The bytes are bound as a blob and read back as text unchanged: no decoding on the way.
    return SqlText::quoted(column) +
           (storedText ? QStringLiteral(" IS CAST(? AS TEXT)") : QStringLiteral(" IS ?"));
}

QVariant StoreDialect::storedValue(const QVariant& value, bool storedText) const {
    // The server keeps only valid UTF-8, so the stored bytes are the text itself.
    return m_server && storedText ? QVariant(QString::fromUtf8(value.toByteArray())) : value;
}

QString StoreDialect::returningKey(const QString& keyColumn) const {
    // The server tells the number it gave the row in the answer to the insert itself.
    return m_server ? QStringLiteral(" RETURNING ") + SqlText::quoted(keyColumn) : QString();
}

QStringList StoreDialect::beginWriting(const QString& table) const {
    // Others may still read the table (a login) but not change it.
    if (m_server)
        return {QStringLiteral("BEGIN"),
                QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(SqlText::quoted(table))};
    // IMMEDIATE takes SQLite's write lock at once; a transaction that read first and wrote later
    // could not wait for another copy's write, SQLite refuses it at once.
    return {QStringLiteral("BEGIN IMMEDIATE")};
}

StoreDialect::SearchIndexKind StoreDialect::searchIndex() const {
    return m_server ? SearchIndexKind::TrigramGin : SearchIndexKind::TrigramTable;
}
