/*
 * Decides whether a statement's rows can be read by key, reads those keys, and builds the
 * statement that fetches the rows for a list of keys. plan runs zero-row probes of the base table
 * and of the statement. It checks that each result column is a plain, unrepeated column of the
 * table and that the key column has integer affinity. readKeys, into a KeyFeed batch by batch, and
 * keys, all at once, then run the statement wrapped by keysSql. rowsSql builds the follow-up
 * select for a set of keys.
 */
#include "data/KeyedRead.h"

#include "common/AppError.h"
#include "sql/SqlText.h"

#include <QSet>

namespace {

using SqlText::quoted;

// The statement's rows wrapped so that only the key is read; the store keeps the order of the
// inner statement for a plain projection like this one.
QString keysSql(const QString& sql, const QString& keyColumn) {
    // The inner statement goes in as written; only the key column name is quoted.
    return QStringLiteral("SELECT %1 FROM (%2) AS keyed").arg(quoted(keyColumn), sql);
}

// The key of a row read by keysSql: its single column, which must be an integer.
std::int64_t keyOf(const RowStore::Builder& row) {
    // A key that is not an integer throws AppError, which ends the whole read.
    if (row.firstTag() != RowStore::Integer)
        throw AppError(QStringLiteral("记录的编号不是整数，无法读取。"));
    return row.firstValue().toLongLong();
}

} // namespace

namespace KeyedRead {

std::optional<SnapshotReader::Columns> plan(const SnapshotReader& reader, const QString& sql,
                                            const QMap<QString, QVariant>& params, const QString& table,
                                            const QString& keyColumn) {
    // std::nullopt tells the caller to read the rows whole instead.
    if (table.isEmpty() || keyColumn.isEmpty())
        return std::nullopt;
    const auto none = [](const RowStore::Builder&) {};
    const SnapshotReader::Columns base =
        reader.read(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoted(table)), {}, none);
    QSet<QString> names;
    bool integerKey = false;
    for (int i = 0; i < base.names.size(); ++i) {
        names.insert(base.names[i].toLower());
        // Names match without regard to case. If the table has no such column, integerKey stays
        // false.
        if (base.names[i].compare(keyColumn, Qt::CaseInsensitive) == 0)
            integerKey = base.affinity.value(i) == FieldValue::Affinity::Integer;
    }
    if (!integerKey)
        return std::nullopt;
    SnapshotReader::Columns columns =
        reader.read(QStringLiteral("SELECT * FROM (%1) AS shape LIMIT 0").arg(sql), params, none);
    QSet<QString> seen;
    bool hasKey = false;
    for (int i = 0; i < columns.names.size(); ++i) {
        const QString name = columns.names[i].toLower();
        // A computed column, or one read twice, is not the table's own.
        if (!names.contains(name) || seen.contains(name))
            return std::nullopt;
        seen.insert(name);
        hasKey = hasKey || name == keyColumn.toLower();
        // The table tells how each column keeps its values, also through the wrapping.
        columns.affinity[i] =
            base.affinity.value(int(base.names.indexOf(columns.names[i])), columns.affinity.value(i));
    }
    if (!hasKey)
        return std::nullopt;
    return columns;
}

bool readKeys(const SnapshotReader& reader, const QString& sql, const QMap<QString, QVariant>& params,
              const QString& keyColumn, KeyFeed& feed, std::size_t firstBatch,
              const std::function<void()>& firstBatchIn) {
    std::vector<std::int64_t> batch;
    // limit is at least 1, so a firstBatch of 0 still pushes after the first row. Batches after
    // the first hold 65536 keys.
    std::size_t limit = std::max<std::size_t>(firstBatch, 1);
    bool told = false;
    batch.reserve(limit);
    reader.readInBatches(
        keysSql(sql, keyColumn), params,
        [&](const RowStore::Builder& row) {
            batch.push_back(keyOf(row));
            if (batch.size() >= limit) {
                feed.push(batch);
                batch.clear();
                limit = 65536;
                if (!told) {
                    told = true;
                    // This runs once, after the first full batch. If fewer rows than firstBatch
                    // come back in all, it never runs and readKeys returns false.
                    firstBatchIn();
                }
            }
        },
        feed.stopFlag(), int(firstBatch));
    // The rest is pushed even when empty, which still wakes the waiters.
    feed.push(batch);
    return told;
}

std::vector<std::int64_t> keys(const SnapshotReader& reader, const QString& sql,
                               const QMap<QString, QVariant>& params, const QString& keyColumn) {
    // Reads every key in one pass, with no stop flag.
    std::vector<std::int64_t> out;
    reader.read(keysSql(sql, keyColumn), params,
                [&](const RowStore::Builder& row) { out.push_back(keyOf(row)); });
    return out;
}

QString rowsSql(const QString& table, const QString& keyColumn, const QStringList& columns,
                const std::vector<std::int64_t>& keys) {
    QStringList names;
    for (const QString& c : columns)
        names << quoted(c);
    QString list;
    list.reserve(qsizetype(keys.size()) * 8);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i)
            list += QLatin1Char(',');
        list += QString::number(keys[i]);
    }
    // Keys go in as decimal literals in an IN list on the quoted key column.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
        .arg(names.join(QStringLiteral(", ")), quoted(table), quoted(keyColumn), list);
}

} // namespace KeyedRead
