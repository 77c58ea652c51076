#pragma once

#include <QPageLayout>
#include <QSize>
#include <QString>

// What the print run draws on: a printer (or a PDF file standing in for one) seen the way the
// placement arithmetic needs it. Coordinates are device units from the top-left corner of the
// printable area; metrics are those of the device.
class PrintTarget {
public:
    virtual ~PrintTarget() = default;

    // Logical pixels per inch, horizontally and vertically.
    virtual int logPixelsX() const = 0;
    virtual int logPixelsY() const = 0;
    // The distance from the paper's top edge to the top of the printable area, in device units.
    virtual int physicalOffsetY() const = 0;
    // The height of the paper, in device units: nothing placed lower reaches it.
    virtual int paperHeight() const = 0;

    // Set before the document begins.
    virtual void setOrientation(QPageLayout::Orientation orientation) = 0;

    // The field control whose texts follow; a target that only prints ignores it.
    virtual void beginField(const QString& name) { Q_UNUSED(name); }
    // The font of the texts that follow: only its face name and size in points.
    virtual void setFont(const QString& face, int points) = 0;
    // The average character width of the current font, in device units.
    virtual int averageCharWidth() const = 0;
    // The extent of `text` in the current font, in device units: its advance and the font's line
    // height. A target that only records texts knows no extent and says nothing.
    virtual QSize textSize(const QString& text) const {
        Q_UNUSED(text);
        return {};
    }
    // Draws `text` in the current font with its top-left corner at the device point x, y.
    virtual void drawText(int x, int y, const QString& text) = 0;

    virtual void beginDocument(const QString& title) = 0;
    // Ends the page of the open document and begins the next one, in the same job.
    virtual void newPage() = 0;
    // Ejects the pages, even when nothing was drawn on them. Throws AppError when the page did not
    // reach the printer.
    virtual void endDocument() = 0;
    // Drops the open document: nothing reaches the paper.
    virtual void abortDocument() = 0;
};
