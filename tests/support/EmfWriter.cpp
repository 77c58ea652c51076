/*
 * Builds an enhanced metafile in memory for tests: each drawing method encodes one or more records
 * through add, which prefixes the record type and size, and bytes() puts an 88-byte header in
 * front and an end record after. Font and brush handles come from m_nextHandle, which the header
 * reports as the handle count, and every number goes through put in little-endian order.
 */
#include "EmfWriter.h"

#include <QtEndian>
#include <cstring>

namespace {

// Writes the value's bytes in little-endian order whatever the host's order.
template <typename T> void put(QByteArray& out, T value) {
    const T le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

void putFloat(QByteArray& out, float f) {
    quint32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    put<quint32>(out, bits);
}

// QRect's right() and bottom() are inclusive, so QRect(0, 0, 200, 100) is written as 0, 0, 199,
// 99.
void putRect(QByteArray& out, QRect r) {
    put<qint32>(out, r.left());
    put<qint32>(out, r.top());
    put<qint32>(out, r.right());
    put<qint32>(out, r.bottom());
}

constexpr quint32 emrHeader = 1, emrEof = 14, emrSelectObject = 37, emrCreateBrush = 39, emrRectangle = 43,
                  emrSetGraphicsMode = 67, emrSetWorldTransform = 35, emrExtCreateFont = 82,
                  emrExtTextOutW = 84, etoGlyphIndex = 0x10, nullPen = 0x80000008;

} // namespace

EmfWriter::EmfWriter(QRect frame) : m_frame(frame) {}

// The size field counts the 8-byte type and size header plus the body, so a 4-byte body gives 12.
EmfWriter& EmfWriter::add(quint32 type, const QByteArray& body) {
    QByteArray r;
    put<quint32>(r, type);
    put<quint32>(r, quint32(8 + body.size()));
    m_records.append(r + body);
    return *this;
}

// Selects the null pen so no outline is drawn, then creates a solid brush under a fresh handle,
// selects it and paints the rectangle; each call uses up one more handle.
EmfWriter& EmfWriter::fillRect(QRect rect, quint32 colour) {
    QByteArray b;
    put<quint32>(b, nullPen);
    add(emrSelectObject, b);
    const quint32 brush = m_nextHandle++;
    b.clear();
    put<quint32>(b, brush);
    put<quint32>(b, 0); // BS_SOLID
    put<quint32>(b, colour);
    put<quint32>(b, 0);
    add(emrCreateBrush, b);
    b.clear();
    put<quint32>(b, brush);
    add(emrSelectObject, b);
    b.clear();
    putRect(b, rect);
    return add(emrRectangle, b);
}

EmfWriter& EmfWriter::advancedGraphicsMode() {
    QByteArray b;
    put<quint32>(b, 2); // GM_ADVANCED
    return add(emrSetGraphicsMode, b);
}

EmfWriter& EmfWriter::worldTransform(float m11, float m12, float m21, float m22, float dx, float dy) {
    QByteArray b;
    for (float f : {m11, m12, m21, m22, dx, dy})
        putFloat(b, f);
    return add(emrSetWorldTransform, b);
}

EmfWriter& EmfWriter::font(qint32 height, const QString& face) {
    const quint32 handle = m_nextHandle++;
    QByteArray b;
    put<quint32>(b, handle);
    put<qint32>(b, height);
    for (int i = 0; i < 3; ++i) // width, escapement, orientation
        put<qint32>(b, 0);
    put<qint32>(b, 400);               // weight
    b.append("\0\0\0\x01\0\0\0\0", 8); // italic .. pitch and family; charset DEFAULT_CHARSET
    // The face field is 64 zero bytes and at most 31 UTF-16 units are copied, so the name always
    // ends in a zero unit.
    QByteArray name(64, '\0');
    for (int i = 0; i < qMin(31, int(face.size())); ++i)
        qToLittleEndian<quint16>(face.at(i).unicode(), name.data() + 2 * i);
    b.append(name);
    // The LOGFONT written so far is 92 bytes (five 4-byte integers, 8 flag bytes and the 64-byte
    // name), padded here to 320.
    b.append(QByteArray(320 - 92, '\0')); // the rest of LOGFONT_PANOSE
    add(emrExtCreateFont, b);
    b.clear();
    put<quint32>(b, handle);
    return add(emrSelectObject, b);
}

EmfWriter& EmfWriter::textRecord(QPoint at, const QByteArray& units, int count, quint32 options) {
    QByteArray text = units;
    // Pads the string to a multiple of 4 bytes: "abc" gives 6 bytes padded to 8, so its advances
    // start at 76 + 8 = 84.
    while (text.size() % 4)
        text.append('\0');
    constexpr quint32 stringAt = 76; // record header 8, bounds 16, mode and scales 12, EMRTEXT 40
    QByteArray b;
    putRect(b, m_frame);
    put<quint32>(b, 1); // GM_COMPATIBLE scales
    putFloat(b, 1.0f);
    putFloat(b, 1.0f);
    put<qint32>(b, at.x());
    put<qint32>(b, at.y());
    // The count is of characters or glyphs, not bytes; each one gets a fixed advance of 12.
    put<quint32>(b, quint32(count));
    put<quint32>(b, stringAt);
    put<quint32>(b, options);
    putRect(b, m_frame);
    put<quint32>(b, stringAt + quint32(text.size())); // the advances follow the string
    b.append(text);
    for (int i = 0; i < count; ++i)
        put<quint32>(b, 12);
    return add(emrExtTextOutW, b);
}

// Counts UTF-16 units, so a character outside the basic plane counts as two.
EmfWriter& EmfWriter::text(QPoint at, const QString& s) {
    QByteArray units;
    for (QChar c : s)
        put<quint16>(units, c.unicode());
    return textRecord(at, units, int(s.size()), 0);
}

EmfWriter& EmfWriter::glyphs(QPoint at, const QList<quint16>& indices) {
    QByteArray units;
    for (quint16 g : indices)
        put<quint16>(units, g);
    return textRecord(at, units, int(indices.size()), etoGlyphIndex);
}

qsizetype EmfWriter::recordOffset(int index) const {
    // Starts after the 88-byte header; index must not exceed the record count, and the count
    // itself gives the end record's start. After one fillRect the records are 12, 24, 12 and 24
    // bytes, so recordOffset(2) is 124.
    qsizetype at = 88;
    for (int i = 0; i < index; ++i)
        at += m_records[i].size();
    return at;
}

QByteArray EmfWriter::bytes() const {
    QByteArray body;
    for (const QByteArray& r : m_records)
        body += r;
    QByteArray eof;
    put<quint32>(eof, emrEof);
    put<quint32>(eof, 20);
    put<quint32>(eof, 0);
    put<quint32>(eof, 16);
    put<quint32>(eof, 20);
    body += eof;

    const QRect f = m_frame;
    QByteArray h;
    put<quint32>(h, emrHeader);
    put<quint32>(h, 88);
    putRect(h, f);                                            // bounds
    putRect(h, QRect(0, 0, f.width() * 26, f.height() * 26)); // frame in 0.01 mm at 96 dpi
    put<quint32>(h, 0x464D4520);                              // " EMF"
    put<quint32>(h, 0x10000);
    // The file size covers header, records and end record; the record count adds the header and
    // the end record.
    put<quint32>(h, quint32(88 + body.size()));
    put<quint32>(h, quint32(m_records.size() + 2));
    // m_nextHandle is one past the last handle used, which counts handle 0 of the metafile itself.
    put<quint16>(h, quint16(m_nextHandle));
    put<quint16>(h, 0);
    put<quint32>(h, 0); // description
    put<quint32>(h, 0);
    put<quint32>(h, 0);   // palette entries
    put<qint32>(h, 1920); // reference device in pixels and millimetres
    put<qint32>(h, 1080);
    put<qint32>(h, 508);
    put<qint32>(h, 286);
    return h + body;
}
