#pragma once

#include "sql/KindQuery.h"

#include <QMap>
#include <QString>
#include <QVariant>

class QSqlDatabase;
class StoreDialect;

// The statement a kind's query (KindQuery) runs, with its bound values: the text is bound, never
// pasted into the statement. Both stores get the same statement; the file store's search index,
// where it is complete, narrows a search to the documents it finds, in the same order.
struct KindStatement {
    QString sql;
    QMap<QString, QVariant> params; // by name, without the colon

    // The statement for the store behind `db`, whose dialect is `dialect`.
    static KindStatement of(const KindQuery& query, const QSqlDatabase& db, const StoreDialect& dialect);

    // Every document of the table, in the query's order.
    static KindStatement plain(const KindQuery& query);
    // The documents in one of whose searched columns the text occurs, read from the whole table.
    static KindStatement searched(const KindQuery& query);
    // The same documents, read through the file store's search index: only for a text the index
    // can narrow (SearchIndex::narrows) on a complete index.
    static KindStatement narrowed(const KindQuery& query);
};
