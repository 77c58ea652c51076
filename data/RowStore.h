#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

// The rows of a record set snapshot, kept compactly: each row is one byte string in large shared
// blocks, per column a tag byte (Null, integer, real, text, blob) followed by the value (integers
// as variable-length numbers, texts as UTF-8 with their length). Values become QVariants only
// when they are read, so a set of a hundred thousand rows costs little more than its text.
class RowStore {
public:
    enum Tag : unsigned char { Null = 0, Integer = 1, Real = 2, Text = 3, Blob = 4 };

    // One row being put together column by column.
    class Builder {
    public:
        void clear() { m_bytes.clear(); }
        void addNull() { m_bytes.push_back(char(Null)); }
        void addInteger(std::int64_t v) {
            m_bytes.push_back(char(Integer));
            putVarint((std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63));
        }
        void addReal(double v) {
            m_bytes.push_back(char(Real));
            const std::size_t at = m_bytes.size();
            m_bytes.resize(at + sizeof v);
            std::memcpy(m_bytes.data() + at, &v, sizeof v);
        }
        void addText(const char* utf8, std::size_t size) { addBytes(Text, utf8, size); }
        void addBlob(const void* data, std::size_t size) { addBytes(Blob, data, size); }
        void add(const QVariant& value);
        // A value already in the store's form (tag and payload), as RowStore::copyValue gives it.
        void addEncoded(const char* data, std::size_t size) {
            m_bytes.insert(m_bytes.end(), data, data + size);
        }

        const char* data() const { return m_bytes.data(); }
        std::size_t size() const { return m_bytes.size(); }
        // What the first column was added as, and its value.
        Tag firstTag() const { return m_bytes.empty() ? Null : Tag(static_cast<unsigned char>(m_bytes[0])); }
        QVariant firstValue() const;

    private:
        void putVarint(std::uint64_t v) {
            while (v >= 0x80) {
                m_bytes.push_back(char(v | 0x80));
                v >>= 7;
            }
            m_bytes.push_back(char(v));
        }
        void addBytes(Tag tag, const void* data, std::size_t size) {
            m_bytes.push_back(char(tag));
            putVarint(size);
            const std::size_t at = m_bytes.size();
            m_bytes.resize(at + size);
            if (size)
                std::memcpy(m_bytes.data() + at, data, size);
        }
        std::vector<char> m_bytes;
    };

    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    // Takes the rows of `other`, which gets these.
    void swap(RowStore& other) noexcept {
        m_rows.swap(other.m_rows);
        m_blocks.swap(other.m_blocks);
        std::swap(m_free, other.m_free);
        std::swap(m_left, other.m_left);
    }

    void clear();
    int size() const { return int(m_rows.size()); }
    void append(const Builder& row) { m_rows.push_back(store(row)); }
    void replace(int row, const Builder& bytes) { m_rows[std::size_t(row)] = store(bytes); }
    void remove(int row) { m_rows.erase(m_rows.begin() + row); }

    QVariant value(int row, int column) const;
    QVector<QVariant> values(int row, int columns) const;
    // What a value was stored as, and the bytes of a text or blob exactly as they were read:
    // a text need not be valid UTF-8, and decoding it would change it.
    Tag tag(int row, int column) const;
    QByteArray bytes(int row, int column) const;
    // Appends one stored value to a row being built, unchanged.
    void copyValue(int row, int column, Builder& to) const;

private:
    const char* store(const Builder& row);
    const char* at(int row, int column) const;

    std::vector<const char*> m_rows;
    // Space of a replaced or removed row is not reused; it goes when the set is re-opened.
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;
    std::size_t m_left = 0;
};
