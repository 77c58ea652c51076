#pragma once

#include <QString>

class QSqlDatabase;

// The server store's indexes of the smart search: pg_trgm's trigram GIN index on each searched
// column, on the same expression the search compares (the column with A to Z folded), so the
// server's planner can use them for a text of three characters or more. The server decides the
// search's results itself; the indexes only spare it reading the whole table.
class ServerSearchIndex {
public:
    // Inside the caller's transaction: adds the extension and the indexes that are missing when
    // the role may. When it may not, nothing changes and the search reads whole tables; an
    // administrator can add them (see the README). Throws nothing.
    static void ensure(QSqlDatabase& db);
    // How many of the indexes are there.
    static int present(const QSqlDatabase& db);
    static QString indexName(const QString& table, const QString& column);
};
