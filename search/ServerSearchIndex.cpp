/*
 * Creates pg_trgm GIN indexes on the searched columns of the record tables inside the caller's
 * transaction, and counts the ones that exist. presentNames lists the names in the current schema
 * that end in "_trgm". ensure builds a CREATE INDEX statement for each table and column whose
 * indexName is not in that list, then runs the extension and those statements under one savepoint,
 * so it keeps all of them or none.
 */
#include "search/ServerSearchIndex.h"

#include "sql/PgStatement.h"
#include "sql/Schema.h"
#include "sql/SqlText.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

using SqlText::quoted;

QStringList presentNames(const QSqlDatabase& db) {
    QSqlQuery q(db);
    QStringList out;
    // The backslash escapes "_" so the pattern matches the literal suffix "_trgm". A failed query
    // gives an empty list: present then reports 0 and ensure tries to create every index.
    if (!q.exec(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
                               "AND indexname LIKE '%\\_trgm'")))
        return out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    qWarning("search indexes on the server: %s", qPrintable(q.lastError().text()));
    return false;
}

} // namespace

// For table jk1 and column z1 the name is "jk1_z1_trgm", which is the suffix presentNames looks
// for.
QString ServerSearchIndex::indexName(const QString& table, const QString& column) {
    return table + QLatin1Char('_') + column + QStringLiteral("_trgm");
}

int ServerSearchIndex::present(const QSqlDatabase& db) {
    return int(presentNames(db).size());
}

void ServerSearchIndex::ensure(QSqlDatabase& db) {
    const QStringList have = presentNames(db);
    QStringList missing;
    for (const QString& table : Schema::recordTables())
        for (const QString& column : Schema::searchedColumns(table))
            if (!have.contains(indexName(table, column)))
                missing << QStringLiteral("CREATE INDEX %1 ON %2 USING gin ((%3) gin_trgm_ops)")
                               .arg(quoted(indexName(table, column)), quoted(table),
                                    PgStatement::folded(quoted(column)));
    if (missing.isEmpty())
        return;
    // A failure here (a role that may not add the extension or index the tables) undoes only
    // this part; the store is used without the indexes.
    if (!exec(db, QStringLiteral("SAVEPOINT trfp_search_index")))
        return;
    bool ok = exec(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
    // Once ok is false, the && skips the remaining statements, so nothing more runs after the
    // first failure.
    for (const QString& sql : missing)
        ok = ok && exec(db, sql);
    // Releasing the savepoint keeps the indexes in the caller's transaction; rolling back to it
    // undoes only the extension and the indexes, and the transaction goes on.
    exec(db, ok ? QStringLiteral("RELEASE SAVEPOINT trfp_search_index")
                : QStringLiteral("ROLLBACK TO SAVEPOINT trfp_search_index"));
}
