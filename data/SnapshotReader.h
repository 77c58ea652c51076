#pragma once

#include "data/FieldValue.h"
#include "data/RowStore.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>

class KeyFeed;
class QSqlDatabase;
struct sqlite3;
struct pg_conn;

// Reads the rows of a query straight from SQLite (or libpq, on the database server) into the
// compact form a record set keeps: each column is taken from the statement once, as its value,
// and texts keep their bytes as stored. Reading through Qt SQL would cost a QVariant per value,
// most of the time of a search keystroke on a hundred thousand documents. Writes are few and go
// through Qt SQL.
class SnapshotReader {
public:
    struct Columns {
        QStringList names;
        QVector<FieldValue::Affinity> affinity;
    };

    // The columns and rows of one read, as a read on another thread hands them over.
    // Either every row, or a feed of the rows' keys when the set reads its rows by key.
    struct Snapshot {
        Columns columns;
        RowStore rows;
        std::shared_ptr<KeyFeed> keys;
    };

    // The SQLite or libpq handle behind an open Qt SQL connection; `owner` names the record set
    // in the error thrown when the connection is neither.
    SnapshotReader(const QSqlDatabase& db, const QString& owner);

    // Runs `sql` with its named parameters (":name" in the text, keyed without the colon; a
    // parameter not given is Null), hands every row to `onRow` and returns the columns. Throws
    // AppError with the store's message.
    // `stop`, when given, is watched while the statement runs: once it is set the read ends
    // soon with an error.
    Columns read(const QString& sql, const QMap<QString, QVariant>& params,
                 const std::function<void(const RowStore::Builder&)>& onRow,
                 const std::atomic<bool>* stop = nullptr) const;

    // The same read, handing over the first `firstBatch` rows as soon as they are found, also on
    // the database server (through a cursor in a transaction of its own: only on a connection
    // of its own that holds no transaction).
    Columns readInBatches(const QString& sql, const QMap<QString, QVariant>& params,
                          const std::function<void(const RowStore::Builder&)>& onRow,
                          const std::atomic<bool>* stop, int firstBatch) const;

private:
    sqlite3* m_db = nullptr;
    pg_conn* m_pg = nullptr;
};
