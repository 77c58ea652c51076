#pragma once

#include "serverstore/StoreConfig.h"

#include <QSqlDatabase>
#include <QString>

// The store on a PostgreSQL server (Qt's QPSQL driver over libpq), for an office whose clerks
// share one set of documents. Everything above the record layer sees the same tables, statements
// and record-set behaviour as on the file store.
class ServerStore {
public:
    // Makes `connection` a connection to the server and opens it. An empty database gets the
    // whole schema, its template rows and first account, in one transaction; a database with all
    // the tables is used as it is; one with some of them is refused, naming what is missing; one
    // whose version is newer than the program's is refused. Throws AppError; the connection then
    // stays closed.
    static void open(const QString& connection, const ServerSettings& settings);

    // Called before every operation on a connection: a server connection that was lost (the
    // network, a restart of the server) or could not be made at start-up is made again, with
    // the checks of open(). Other connections are left alone. Throws AppError when the server
    // still cannot be reached.
    static void revive(QSqlDatabase& db);

    // Opens the tables of an open connection as open() does, in a transaction of its own:
    // `startRows` says whether a new schema gets the template rows and the first account.
    // Returns whether the schema was made. Throws AppError.
    static bool prepareSchema(QSqlDatabase& db, bool startRows);
    // The same inside the caller's transaction, which it leaves open also on failure.
    static bool ensureSchema(QSqlDatabase& db, bool startRows);

    // Makes `connection` a connection to the server without looking at the tables. Throws
    // AppError; the connection then stays closed.
    static QSqlDatabase connectOnly(const QString& connection, const ServerSettings& settings);

    // A short name of the server database for messages: name@host.
    static QString describe(const QSqlDatabase& db);
};
