#pragma once

#include "data/KeyFeed.h"
#include "data/SnapshotReader.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Reading a record set by its keys: a set whose columns all come from its base table is read as
// the keys of its rows, in the statement's order, and each row's values are read by key when they
// are shown. Opening a set of a million documents then reads eight bytes per document.
namespace KeyedRead {

// The set's columns, when the rows of `sql` can be read by `keyColumn` of `table`: every column of
// the statement is a column of the table and the key, an integer, is among them. Reads no rows.
std::optional<SnapshotReader::Columns> plan(const SnapshotReader& reader, const QString& sql,
                                            const QMap<QString, QVariant>& params, const QString& table,
                                            const QString& keyColumn);

// Reads the keys of the rows of `sql` in its order into `feed`, a batch at a time; `firstBatch`
// keys make the first batch, so that they are there before the rest, and `firstBatchIn` is
// called once they are; false when the read ended before that, with fewer. Stops when the feed
// is stopped. Throws AppError.
bool readKeys(const SnapshotReader& reader, const QString& sql, const QMap<QString, QVariant>& params,
              const QString& keyColumn, KeyFeed& feed, std::size_t firstBatch,
              const std::function<void()>& firstBatchIn);

// The keys of the rows of `sql`, all at once.
std::vector<std::int64_t> keys(const SnapshotReader& reader, const QString& sql,
                               const QMap<QString, QVariant>& params, const QString& keyColumn);

// The statement that reads `columns` of the rows of `table` with these keys.
QString rowsSql(const QString& table, const QString& keyColumn, const QStringList& columns,
                const std::vector<std::int64_t>& keys);

} // namespace KeyedRead
