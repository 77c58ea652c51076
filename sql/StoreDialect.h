#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlDatabase;

// What differs between the two stores the program works on: the SQLite file beside it and the
// PostgreSQL server that database.ini names. The store is opened with its dialect, and the parts
// that write statements, read rows or keep the search index ask it rather than the driver.
// Everything not named here is written once and read alike by both.
class StoreDialect {
public:
    static StoreDialect file();
    static StoreDialect server();
    // The dialect of the store behind a Qt SQL connection, told by its driver. The only place that
    // tells the two stores apart by looking at a connection.
    static StoreDialect of(const QSqlDatabase& db);

    // The Qt SQL driver a connection to this store is made with.
    QString driverName() const;
    // The store is a database server: its administrator keeps the backups, and no file is locked.
    bool isServer() const { return m_server; }
    // Opening a connection to a store that is not there makes a new, empty one (a file). A reader
    // of its own never opens such a store that the program has not opened itself.
    bool openMakesStore() const { return !m_server; }

    // The condition that `column` of a row still holds the value it was read with, which is
    // bound after it as storedValue(). A text is matched by its stored bytes, also one that is
    // not valid UTF-8: the file store compares the bytes as they are, the server keeps only
    // valid UTF-8 and compares the text.
    QString stillHolds(const QString& column, bool storedText) const;
    QVariant storedValue(const QVariant& value, bool storedText) const;
    // What an INSERT is followed by so that its answer is the new row's key; empty where the
    // driver tells the key itself.
    QString returningKey(const QString& keyColumn) const;
    // The statements that begin a transaction holding the write lock of `table` from its start,
    // so that two copies of the program take turns instead of one failing on its write.
    QStringList beginWriting(const QString& table) const;
    // The rows of a read come from a cursor, a batch at a time (the server), or one by one as the
    // store steps to them (the file store).
    bool readsThroughCursor() const { return m_server; }

    // How the store keeps the smart search's index: an FTS5 trigram table per record table,
    // kept by triggers and built in steps (the file store), or pg_trgm GIN indexes on the
    // searched columns that the server's planner picks itself.
    enum class SearchIndexKind { TrigramTable, TrigramGin };
    SearchIndexKind searchIndex() const;

    bool operator==(const StoreDialect& other) const { return m_server == other.m_server; }

private:
    explicit StoreDialect(bool server) : m_server(server) {}
    bool m_server;
};
