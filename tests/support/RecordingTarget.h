/*
 * A PrintTarget for tests: it answers metric queries from public fields a test may set, and
 * records every call a print run makes. Drawn texts keep the font that was current when they were
 * drawn; orientation changes, document begins, ends, aborts and new pages are recorded as well.
 */
#pragma once

#include "printing/PrintTarget.h"

#include <QHash>
#include <QString>
#include <QVector>

// A print target with chosen metrics that records what the run asks of it.
class RecordingTarget : public PrintTarget {
public:
    struct Text {
        int x, y;
        QString text;
        QString face;
        int points;
    };

    int dpiX = 600, dpiY = 600;
    int offsetY = 100;
    // 297 mm is 11.69 in, times 600 dpi gives about 7016 pixels.
    int paperHeightPx = 7016; // A4 at 600 dpi
    int averageWidth = 20;
    // Average widths of particular faces, where they differ from averageWidth.
    QHash<QString, int> widthOfFace;

    QVector<Text> texts;
    QVector<QPageLayout::Orientation> orientations;
    int begun = 0, ended = 0, aborted = 0, pages = 0;
    QString title;

    int logPixelsX() const override { return dpiX; }
    int logPixelsY() const override { return dpiY; }
    int physicalOffsetY() const override { return offsetY; }
    int paperHeight() const override { return paperHeightPx; }
    void setOrientation(QPageLayout::Orientation o) override { orientations.append(o); }
    // Only remembered here: it applies to the drawText and averageCharWidth calls that follow.
    void setFont(const QString& face, int points) override {
        m_face = face;
        m_points = points;
    }
    // A face missing from widthOfFace falls back to averageWidth.
    int averageCharWidth() const override { return widthOfFace.value(m_face, averageWidth); }
    void drawText(int x, int y, const QString& text) override {
        texts.append({x, y, text, m_face, m_points});
    }
    void beginDocument(const QString& t) override {
        ++begun;
        title = t;
    }
    // Only calls to newPage are counted, so a one-page document leaves pages at 0.
    void newPage() override { ++pages; }
    void endDocument() override { ++ended; }
    void abortDocument() override { ++aborted; }

    // The texts placed, in order.
    QStringList placed() const {
        QStringList out;
        for (const Text& t : texts)
            out << t.text;
        return out;
    }

private:
    QString m_face;
    int m_points = 0;
};
