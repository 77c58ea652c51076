/*
 * Connects to the PostgreSQL store and makes sure its schema is usable. connectOnly registers a
 * named QPSQL connection and opens it. open and connect then call prepareSchema, which runs
 * ensureSchema in a transaction and commits on success or rolls back on failure. ensureSchema
 * creates the full schema on an empty database, adds only the version table when that alone is
 * missing, and refuses a partial schema or a newer version; every path that succeeds ends with the
 * search indexes. revive reconnects a server connection whose libpq status is no longer OK. Each
 * failure is thrown as an AppError that names the store.
 */
#include "serverstore/ServerStore.h"

#include "common/AppError.h"
#include "search/ServerSearchIndex.h"
#include "sql/Schema.h"
#include "sql/StoreDialect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <libpq-fe.h>

namespace {

// Taken inside the transaction that looks at the tables: two programs that meet an empty
// database at the same moment do not both create the schema.
const char* const kSchemaLock = "SELECT pg_advisory_xact_lock(20260719)";

// The server's own message is preferred; when the driver gives none, Qt's combined text is used.
QString errorText(const QSqlError& e) {
    return (e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed();
}

void run(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw AppError(errorText(q.lastError()));
}

// The driver exposes libpq's connection as a QVariant whose type name is one of two spellings. No
// driver or any other type gives nullptr, and revive then reconnects.
PGconn* handleOf(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
}

void openConnection(QSqlDatabase& db) {
    if (!db.open()) {
        const QString text = errorText(db.lastError());
        // Closing after a failed open means a failed call always leaves the connection closed.
        db.close();
        throw AppError(
            QStringLiteral("无法连接数据库服务器上的数据库“%1”：%2").arg(ServerStore::describe(db), text));
    }
}

void connect(QSqlDatabase& db) {
    openConnection(db);
    try {
        ServerStore::prepareSchema(db, true);
    } catch (...) {
        db.close();
        throw;
    }
}

} // namespace

QString ServerStore::describe(const QSqlDatabase& db) {
    return db.databaseName() + QLatin1Char('@') +
           (db.hostName().isEmpty() ? QStringLiteral("localhost") : db.hostName());
}

void ServerStore::open(const QString& connection, const ServerSettings& settings) {
    QSqlDatabase db = connectOnly(connection, settings);
    try {
        prepareSchema(db, true);
    } catch (...) {
        db.close();
        throw;
    }
}

QSqlDatabase ServerStore::connectOnly(const QString& connection, const ServerSettings& settings) {
    // A connection already registered under this name is removed first, so each call starts from
    // the settings it is given.
    if (QSqlDatabase::contains(connection))
        QSqlDatabase::removeDatabase(connection);
    QSqlDatabase db = QSqlDatabase::addDatabase(StoreDialect::server().driverName(), connection);
    // An invalid connection means the PostgreSQL driver is not available.
    if (!db.isValid())
        throw AppError(
            QStringLiteral("本机没有安装 PostgreSQL 的数据库驱动（Qt 的 QPSQL），无法连接数据库服务器。"));
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.name);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    db.setConnectOptions(settings.connectOptions());
    openConnection(db);
    return db;
}

// Does nothing for a store that is not a server store, or for an open connection that libpq
// reports as OK. Otherwise it closes the connection, reopens it and prepares the schema again.
void ServerStore::revive(QSqlDatabase& db) {
    if (!StoreDialect::of(db).isServer())
        return;
    if (db.isOpen()) {
        const PGconn* c = handleOf(db);
        if (c && PQstatus(c) == CONNECTION_OK)
            return;
        db.close();
    }
    connect(db);
}

bool ServerStore::prepareSchema(QSqlDatabase& db, bool startRows) {
    const QString where = describe(db);
    if (!db.transaction())
        throw AppError(QStringLiteral("数据库“%1”：%2").arg(where, errorText(db.lastError())));
    try {
        // made is true only when an empty database got the whole schema.
        const bool made = ensureSchema(db, startRows);
        if (!db.commit())
            throw AppError(QStringLiteral("无法准备数据库“%1”：%2").arg(where, errorText(db.lastError())));
        return made;
    } catch (...) {
        db.rollback();
        throw;
    }
}

bool ServerStore::ensureSchema(QSqlDatabase& db, bool startRows) {
    const QString where = describe(db);
    try {
        // The advisory lock belongs to the transaction and is released at commit or rollback.
        run(db, QLatin1String(kSchemaLock));
        QStringList present;
        {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                       "WHERE table_schema = current_schema()")))
                throw AppError(errorText(q.lastError()));
            while (q.next())
                present << q.value(0).toString();
        }
        QStringList missing;
        for (const QString& t : Schema::tables())
            if (!present.contains(t))
                missing << t;
        const bool hasVersion = present.contains(Schema::versionTable());

        // Creation happens only when none of the tables and no version table exist. Because it
        // runs in the caller's transaction, a failing statement leaves the database empty.
        if (missing.size() == Schema::tables().size() && !hasVersion) {
            // An empty database: all of it or, on any failure, nothing.
            for (const QString& sql : Schema::serverCreateStatements(startRows))
                run(db, sql);
            ServerSearchIndex::ensure(db);
            return true;
        }
        // Some of the tables exist but not all of them, so the program refuses to open the
        // database.
        if (!missing.isEmpty())
            throw AppError(
                QStringLiteral("数据库“%1”只有本程序的一部分数据表，缺少：%2。本程序不会在其中补建，"
                               "请检查这个数据库，或在 database.ini 中换用一个空数据库。")
                    .arg(where, missing.join(QStringLiteral("、"))));
        // Every table exists but the version table does not: only the version statements run, and
        // the call returns false.
        if (!hasVersion) {
            for (const QString& sql : Schema::versionStatements())
                run(db, sql);
            ServerSearchIndex::ensure(db);
            return false;
        }
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT max(\"version\") FROM \"%1\"").arg(Schema::versionTable())))
            throw AppError(errorText(q.lastError()));
        // max over an empty version table is NULL, which toInt reads as 0.
        const int found = q.next() ? q.value(0).toInt() : 0;
        if (found > Schema::version())
            throw AppError(Schema::newerVersionText(where, found));
        // The result is released before ServerSearchIndex::ensure runs its own statements on the
        // same connection.
        q.finish();
        ServerSearchIndex::ensure(db);
        return false;
    } catch (const AppError& e) {
        // A message that already names the store is passed on unchanged. Any other message is
        // wrapped once with the store's description.
        if (e.text().contains(where))
            throw;
        throw AppError(QStringLiteral("无法准备数据库“%1”：%2").arg(where, e.text()));
    }
}
