#pragma once

#include "data/KeyList.h"
#include "data/RowStore.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// The rows of a record set. A set read whole keeps every row; a set read by its keys keeps the
// keys in the set's order and reads the values of a page of rows by key when one of them is
// asked for, into a cache of bounded size. A row whose key is no longer stored is gone: its key
// is all it has, and every other column reads as Null.
class SetRows {
public:
    // Where the rows of a set read by its keys come from.
    struct Source {
        // The set's open connection; throws AppError when there is none.
        std::function<QSqlDatabase()> database;
        QString owner; // the set's name, for errors
        QString table;
        QString keyColumn;
        QStringList columns; // the set's columns, in its order
        int keyIndex = -1;   // the key among them
    };

    static constexpr int pageSize = 128;
    // More cached rows than this and the cache starts afresh.
    static constexpr int cacheLimit = 16384;

    SetRows() = default;
    SetRows(const SetRows&) = delete;
    SetRows& operator=(const SetRows&) = delete;

    void clear();
    // Every row, taken from `rows` (which gets the set's rows, if any).
    void setWhole(RowStore& rows);
    void setKeyed(const Source& source, const std::vector<std::int64_t>& keys);
    bool isKeyed() const { return m_keyed; }
    // Keys that a read still going on found, after the ones there are.
    void appendKeys(const std::vector<std::int64_t>& keys);

    int size() const { return m_keyed ? m_keys.size() : m_whole.size(); }
    QVariant value(int row, int column) const;
    QVector<QVariant> values(int row, int columns) const;
    RowStore::Tag tag(int row, int column) const;
    QByteArray bytes(int row, int column) const;
    void copyValue(int row, int column, RowStore::Builder& to) const;

    void replace(int row, const RowStore::Builder& values);
    // A row added at the end; `key` is its key when the set is read by keys.
    void append(const RowStore::Builder& values, std::int64_t key);
    void remove(int row);

    // Reads the page of `row` now unless it is cached; false when it could not be read (the
    // store's message is in readError()).
    bool load(int row) const;
    QString readError() const { return m_readError; }
    bool isGone(int row) const;
    // The row of a key, -1 when the set has none.
    int rowOfKey(std::int64_t key) const;

private:
    // The cached row of `row`: its index in m_cache, kGone, or kMissing when it could not be read.
    int slot(int row) const;
    static constexpr int kGone = -1;
    static constexpr int kMissing = -2;

    bool m_keyed = false;
    RowStore m_whole;
    Source m_source;
    KeyList m_keys;
    mutable RowStore m_cache;
    mutable std::unordered_map<std::int64_t, int> m_slots; // key -> row of m_cache, or kGone
    mutable QString m_readError;
};
