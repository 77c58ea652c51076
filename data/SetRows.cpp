/*
 * Serves a record set's rows from one of two forms: a whole RowStore, or a key list plus a page
 * cache filled on demand. Every reader of a keyed set goes through slot(), which calls load() to
 * read the row's page by key and records each key's cache row in m_slots; keys the read did not
 * return are marked gone. A replaced or appended row goes into the cache too, so after the cache
 * is reset that row is read again from the store.
 */
#include "data/SetRows.h"

#include "common/AppError.h"
#include "data/KeyedRead.h"
#include "data/SnapshotReader.h"

#include <algorithm>

void SetRows::clear() {
    m_keyed = false;
    m_whole.clear();
    m_keys.clear();
    m_cache.clear();
    m_slots.clear();
    m_readError.clear();
}

void SetRows::setWhole(RowStore& rows) {
    clear();
    m_whole.swap(rows);
}

void SetRows::setKeyed(const Source& source, const std::vector<std::int64_t>& keys) {
    clear();
    m_keyed = true;
    m_source = source;
    m_keys.clear();
    m_keys.append(keys);
}

void SetRows::appendKeys(const std::vector<std::int64_t>& keys) {
    m_keys.append(keys);
}

bool SetRows::load(int row) const {
    // A whole set or an out-of-range row has nothing to read, which counts as success.
    if (!m_keyed || row < 0 || row >= size())
        return true;
    if (m_slots.count(m_keys.at(row)))
        return true;
    // The cache is dropped as a whole, never trimmed: with 16300 slots a new page of 128 would
    // make 16428, over the limit of 16384, so everything is cleared first.
    if (int(m_slots.size()) + pageSize > cacheLimit) {
        // What is on screen is read again at its next paint; the current row's values as they
        // were read are kept by the set itself while it is edited.
        m_cache.clear();
        m_slots.clear();
    }
    // Pages are aligned to pageSize: row 300 reads rows 256 to 383, or fewer at the end of the
    // set.
    const int first = row - row % pageSize;
    const int last = std::min(size(), first + pageSize);
    std::vector<std::int64_t> wanted;
    for (int r = first; r < last; ++r)
        if (!m_slots.count(m_keys.at(r)))
            wanted.push_back(m_keys.at(r));
    try {
        SnapshotReader(m_source.database(), m_source.owner)
            .read(KeyedRead::rowsSql(m_source.table, m_source.keyColumn, m_source.columns, wanted), {},
                  [this](const RowStore::Builder& values) {
                      m_cache.append(values);
                      const int at = m_cache.size() - 1;
                      // Each returned row is slotted by the key it carries, so the order in which
                      // the store returns rows does not matter.
                      m_slots[m_cache.value(at, m_source.keyIndex).toLongLong()] = at;
                  });
        // A key the store no longer has: another copy of the program deleted the document.
        for (std::int64_t key : wanted)
            m_slots.emplace(key, kGone);
        m_readError.clear();
        return true;
    } catch (const AppError& e) {
        // Keys of the page left without a slot read as missing for now and are asked for again on
        // the next access.
        m_readError = e.text();
        return false;
    }
}

int SetRows::slot(int row) const {
    if (!load(row))
        return kMissing;
    const auto it = m_slots.find(m_keys.at(row));
    return it == m_slots.end() ? kMissing : it->second;
}

bool SetRows::isGone(int row) const {
    return m_keyed && row >= 0 && row < size() && slot(row) == kGone;
}

int SetRows::rowOfKey(std::int64_t key) const {
    return m_keys.indexOf(key);
}

QVariant SetRows::value(int row, int column) const {
    if (!m_keyed)
        return m_whole.value(row, column);
    const int s = slot(row);
    if (s >= 0)
        return m_cache.value(s, column);
    // A gone or unreadable row still shows its key; every other column reads as Null.
    return column == m_source.keyIndex ? QVariant(qlonglong(m_keys.at(row))) : QVariant();
}

QVector<QVariant> SetRows::values(int row, int columns) const {
    if (!m_keyed)
        return m_whole.values(row, columns);
    const int s = slot(row);
    if (s >= 0)
        return m_cache.values(s, columns);
    QVector<QVariant> out(columns);
    // The key is filled in only when its column lies within the requested width.
    if (m_source.keyIndex >= 0 && m_source.keyIndex < columns)
        out[m_source.keyIndex] = qlonglong(m_keys.at(row));
    return out;
}

RowStore::Tag SetRows::tag(int row, int column) const {
    if (!m_keyed)
        return m_whole.tag(row, column);
    const int s = slot(row);
    if (s >= 0)
        return m_cache.tag(s, column);
    return column == m_source.keyIndex ? RowStore::Integer : RowStore::Null;
}

QByteArray SetRows::bytes(int row, int column) const {
    if (!m_keyed)
        return m_whole.bytes(row, column);
    const int s = slot(row);
    return s >= 0 ? m_cache.bytes(s, column) : QByteArray();
}

void SetRows::copyValue(int row, int column, RowStore::Builder& to) const {
    if (!m_keyed) {
        m_whole.copyValue(row, column, to);
        return;
    }
    const int s = slot(row);
    if (s >= 0)
        m_cache.copyValue(s, column, to);
    else if (column == m_source.keyIndex)
        to.addInteger(m_keys.at(row));
    else
        to.addNull();
}

void SetRows::replace(int row, const RowStore::Builder& values) {
    if (!m_keyed) {
        m_whole.replace(row, values);
        return;
    }
    // The new values are appended to the cache and the key's slot moves to them; the old bytes
    // stay until the cache is cleared.
    m_cache.append(values);
    m_slots[m_keys.at(row)] = m_cache.size() - 1;
}

void SetRows::append(const RowStore::Builder& values, std::int64_t key) {
    if (!m_keyed) {
        m_whole.append(values);
        return;
    }
    // A new row is cached at once under its key, so it reads without a trip to the store until the
    // cache is next cleared.
    m_keys.append(key);
    m_cache.append(values);
    m_slots[key] = m_cache.size() - 1;
}

void SetRows::remove(int row) {
    if (!m_keyed) {
        m_whole.remove(row);
        return;
    }
    // Only the slot goes; the row's bytes stay in m_cache until it is cleared.
    m_slots.erase(m_keys.at(row));
    m_keys.erase(row);
}
