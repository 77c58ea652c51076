#pragma once

#include "printing/PrintTarget.h"

#include <QVector>

// A print target that stands between the print run and another target: everything passes
// through unchanged, and every text is also written down with the field it belongs to, so that
// a preview knows what the run put where without placing anything itself.
class PageRecorder : public PrintTarget {
public:
    struct Text {
        QString field;
        int x, y; // device units from the printable area's top-left corner
        QString text;
        QString face;
        int points;
        QSize size; // its extent on the paper, in device units (none where the target knows none)
    };

    // `printTexts` false: the texts are only written down, the inner target gets none of them
    // (a sheet that shows where texts go without printing them).
    explicit PageRecorder(PrintTarget& inner, bool printTexts = true)
        : m_inner(inner), m_printTexts(printTexts) {}

    const QVector<Text>& texts() const { return m_texts; }
    void clear() { m_texts.clear(); }

    int logPixelsX() const override { return m_inner.logPixelsX(); }
    int logPixelsY() const override { return m_inner.logPixelsY(); }
    int physicalOffsetY() const override { return m_inner.physicalOffsetY(); }
    int paperHeight() const override { return m_inner.paperHeight(); }
    void setOrientation(QPageLayout::Orientation o) override { m_inner.setOrientation(o); }
    void beginField(const QString& name) override;
    void setFont(const QString& face, int points) override;
    int averageCharWidth() const override { return m_inner.averageCharWidth(); }
    QSize textSize(const QString& text) const override { return m_inner.textSize(text); }
    void drawText(int x, int y, const QString& text) override;
    void beginDocument(const QString& title) override { m_inner.beginDocument(title); }
    void newPage() override { m_inner.newPage(); }
    void endDocument() override { m_inner.endDocument(); }
    void abortDocument() override { m_inner.abortDocument(); }

private:
    PrintTarget& m_inner;
    bool m_printTexts;
    QVector<Text> m_texts;
    QString m_field, m_face;
    int m_points = 0;
};
