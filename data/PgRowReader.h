#pragma once

#include "data/SnapshotReader.h"

// The database server's side of SnapshotReader: runs a statement through libpq, on the
// connection Qt's driver holds, and puts each value into the row in the form SQLite would have
// given it: integers as integers, texts with their UTF-8 bytes, Null as Null.
namespace PgRowReader {

SnapshotReader::Columns read(pg_conn* connection, const QString& sql, const QMap<QString, QVariant>& params,
                             const std::function<void(const RowStore::Builder&)>& onRow);

// The same read through a cursor, `firstBatch` rows first and then in large batches, so that the
// first rows are there before the server has found the rest. Watches `stop` between batches.
// Opens and ends a transaction of its own: only for a connection that holds none.
SnapshotReader::Columns readInBatches(pg_conn* connection, const QString& sql,
                                      const QMap<QString, QVariant>& params,
                                      const std::function<void(const RowStore::Builder&)>& onRow,
                                      const std::atomic<bool>* stop, int firstBatch);

} // namespace PgRowReader
