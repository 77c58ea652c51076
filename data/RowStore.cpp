/*
 * Encodes and decodes the compact row form: a Builder appends tagged values to a byte vector,
 * store() copies the finished row into a shared block, and readers walk a row from its start,
 * skipping earlier columns by their tags and lengths. Row pointers stay valid until clear() drops
 * the blocks.
 */
#include "data/RowStore.h"

#include "data/FieldValue.h"

#include <QByteArray>
#include <QString>

namespace {

// A new block holds at least 1 MiB; a row larger than that gets a block of its own size.
constexpr std::size_t kBlockSize = 1 << 20;

// Reads a base-128 number, seven bits per byte and lowest first, where a set high bit means
// another byte follows: bytes 0xAC 0x02 give 44 + (2 << 7) = 300.
std::uint64_t getVarint(const char*& p) {
    std::uint64_t v = 0;
    int shift = 0;
    for (;;) {
        const auto b = static_cast<unsigned char>(*p++);
        v |= std::uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80))
            return v;
        shift += 7;
    }
}

// The start of the column after the one at `p`.
const char* skip(const char* p) {
    // A Null has no payload, so the next column starts right after its tag byte.
    switch (static_cast<unsigned char>(*p++)) {
    case RowStore::Integer:
        getVarint(p);
        return p;
    case RowStore::Real:
        return p + sizeof(double);
    case RowStore::Text:
    case RowStore::Blob: {
        const std::uint64_t n = getVarint(p);
        return p + n;
    }
    default:
        return p;
    }
}

QVariant decode(const char* p) {
    switch (static_cast<unsigned char>(*p++)) {
    case RowStore::Integer: {
        const std::uint64_t z = getVarint(p);
        // Undoes the zigzag mapping of addInteger: an even z gives z/2 and an odd z gives
        // -(z+1)/2, so 4 gives 2 and 5 gives -3.
        return QVariant(qlonglong((z >> 1) ^ (~(z & 1) + 1)));
    }
    case RowStore::Real: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return QVariant(v);
    }
    case RowStore::Text: {
        const std::uint64_t n = getVarint(p);
        return QVariant(QString::fromUtf8(p, qsizetype(n)));
    }
    case RowStore::Blob: {
        const std::uint64_t n = getVarint(p);
        return QVariant(QByteArray(p, qsizetype(n)));
    }
    default:
        return QVariant();
    }
}

} // namespace

QVariant RowStore::Builder::firstValue() const {
    return m_bytes.empty() ? QVariant() : decode(m_bytes.data());
}

void RowStore::Builder::add(const QVariant& value) {
    using FieldValue::Kind;
    // Bools are stored as the integers 0 and 1, and the Other kind as its string form, so they
    // read back as integer and text.
    switch (FieldValue::kindOf(value)) {
    case Kind::Null:
        addNull();
        break;
    case Kind::Bool:
    case Kind::Integer:
        addInteger(value.toLongLong());
        break;
    case Kind::Real:
        addReal(value.toDouble());
        break;
    case Kind::Blob: {
        const QByteArray b = value.toByteArray();
        addBlob(b.constData(), std::size_t(b.size()));
        break;
    }
    case Kind::Text:
    case Kind::Other: {
        const QByteArray t = value.toString().toUtf8();
        addText(t.constData(), std::size_t(t.size()));
        break;
    }
    }
}

void RowStore::clear() {
    // Swapping with an empty vector releases the row table's memory, which clear() on the vector
    // would keep.
    std::vector<const char*>().swap(m_rows);
    m_blocks.clear();
    m_free = nullptr;
    m_left = 0;
}

const char* RowStore::store(const Builder& row) {
    const std::size_t n = row.size();
    // When a row does not fit in what is left of the current block, it starts a new block and the
    // rest of the old one stays unused.
    if (n > m_left) {
        const std::size_t size = std::max(n, kBlockSize);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_free = m_blocks.back().get();
        m_left = size;
    }
    char* at = m_free;
    std::memcpy(at, row.data(), n);
    m_free += n;
    m_left -= n;
    return at;
}

QVariant RowStore::value(int row, int column) const {
    return decode(at(row, column));
}

const char* RowStore::at(int row, int column) const {
    const char* p = m_rows[std::size_t(row)];
    // Column 5 is found by skipping columns 0 to 4, so a later column costs more to reach.
    for (int i = 0; i < column; ++i)
        p = skip(p);
    return p;
}

RowStore::Tag RowStore::tag(int row, int column) const {
    return Tag(static_cast<unsigned char>(*at(row, column)));
}

QByteArray RowStore::bytes(int row, int column) const {
    const char* p = at(row, column);
    const auto t = static_cast<unsigned char>(*p++);
    if (t != Text && t != Blob)
        return QByteArray();
    const std::uint64_t n = getVarint(p);
    return QByteArray(p, qsizetype(n));
}

void RowStore::copyValue(int row, int column, Builder& to) const {
    const char* p = at(row, column);
    // The whole span from the tag to the next column's start is copied, so the value keeps its tag
    // and its exact bytes.
    to.addEncoded(p, std::size_t(skip(p) - p));
}

QVector<QVariant> RowStore::values(int row, int columns) const {
    QVector<QVariant> out;
    out.reserve(columns);
    const char* p = m_rows[std::size_t(row)];
    for (int i = 0; i < columns; ++i) {
        out.append(decode(p));
        p = skip(p);
    }
    return out;
}
