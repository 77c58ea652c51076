#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

// Writes enhanced metafiles record by record, as Windows printing and Office programs write them,
// so that tests (and benchmarks) make the hostile pictures they load themselves. Colours are
// COLORREF values (0x00BBGGRR).
class EmfWriter {
public:
    // The picture's frame in device pixels: its size when drawn at its own size.
    explicit EmfWriter(QRect frame = QRect(0, 0, 200, 100));

    EmfWriter& fillRect(QRect r, quint32 colour);
    // GM_ADVANCED, which lets the world transform scale text.
    EmfWriter& advancedGraphicsMode();
    EmfWriter& worldTransform(float m11, float m12, float m21, float m22, float dx, float dy);
    // A font by height (negative: the em height) and face, selected.
    EmfWriter& font(qint32 height, const QString& face);
    // EMR_EXTTEXTOUTW of characters, or of glyph indices of the selected font (ETO_GLYPH_INDEX).
    EmfWriter& text(QPoint at, const QString& text);
    EmfWriter& glyphs(QPoint at, const QList<quint16>& indices);

    // The file: header, the records so far, end record.
    QByteArray bytes() const;
    // Where the record added as the `index`th (0 = the first after the header) starts in bytes().
    qsizetype recordOffset(int index) const;

private:
    EmfWriter& add(quint32 type, const QByteArray& body);
    EmfWriter& textRecord(QPoint at, const QByteArray& units, int count, quint32 options);

    QRect m_frame;
    QList<QByteArray> m_records;
    quint32 m_nextHandle = 1; // 0 is the metafile itself
};
