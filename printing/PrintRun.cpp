#include "printing/PrintRun.h"

#include "common/Fonts.h"
#include "page/OffsetFile.h"
#include "printing/MmTextOut.h"
#include "printing/PrintOutput.h"
#include "printing/PrintTarget.h"

namespace {

long double toMm(int pixels) {
    return PrintRun::canvasToMm(pixels);
}

// The printer takes the field's font name and size in points, nothing else.
void setPrinterFont(PrintTarget& target, const PageField& field) {
    target.setFont(field.face(), Fonts::pixelsToPoints(field.pixelHeight()));
}

// How many lines of a memo can reach the paper: a line whose top stands below the paper's bottom
// edge prints nothing. Asked only of a text too long to lay out whole in a moment (a memo showing
// part of its text); -1: every line.
qsizetype linesOnPaper(const PageField& memo, const QString& file, int h, const PrintTarget& target) {
    if (!memo.longText || h <= 0 || target.logPixelsY() <= 0)
        return -1;
    const long double dy = OffsetFile::read(file).y;
    const long double paperMm = (long double)target.paperHeight() * 25.4L / target.logPixelsY();
    // Line i stands at (Top + i × h) / 3.78 + dy millimetres below the paper's top edge.
    const long double last = ((paperMm - dy) * 3.78L - memo.rect.top()) / h;
    if (last < 0)
        return 0;
    if (last > 1e9L)
        return -1;
    // One more for the rounding to device units.
    return qsizetype(last) + 2;
}

void placeMemo(const PageField& memo, const QString& file, PrintTarget& target) {
    setPrinterFont(target, memo);
    const QPoint p = memo.rect.topLeft();
    const int h = memo.pixelHeight();
    const QStringList lines = memo.lines(linesOnPaper(memo, file, h, target));
    for (int i = 0; i < lines.size(); ++i)
        MmTextOut(target, lines[i], file, toMm(p.x()), toMm(p.y() + i * h));
}

// The crossing marks of the cheque: five slashes running down and to the left from the marker.
void placeCrossing(const FormPage& page, PrintTarget& target) {
    if (!page.crossing || page.markerName.isEmpty())
        return;
    const QPoint p = page.crossingMark;
    target.beginField(page.markerName);
    for (int k = 0; k < 5; ++k)
        MmTextOut(target, QStringLiteral("/"), page.kind->offsetFile, toMm(p.x() - 5 * k),
                  toMm(p.y() + 10 * k));
}

} // namespace

long double PrintRun::canvasToMm(int pixels) {
    // A fixed 3.78 pixels per millimetre, not the screen's.
    return (long double)pixels / 3.78L;
}

void PrintRun::print(const FormPage& page, const PrintOutput& output, const StoreStep& store) {
    const std::unique_ptr<PrintTarget> target = output.open();
    print(page, *target, store);
}

void PrintRun::print(const FormPage& page, PrintTarget& target, const StoreStep& store) {
    // The paper size is left to the printer.
    target.setOrientation(page.printOrientation());
    if (store)
        store();
    target.beginDocument(page.kind->templateName);
    try {
        placeFields(page, target);
    } catch (...) {
        // No half-printed form comes out of the printer.
        target.abortDocument();
        throw;
    }
    target.endDocument();
}

bool PrintRun::printDocuments(const FormPage& shown, PrintTarget& target, int count, const PageOf& pageOf,
                              const StoreStep& store, const std::function<void()>& placed) {
    target.setOrientation(shown.printOrientation());
    if (store)
        store();
    target.beginDocument(shown.kind->templateName);
    try {
        for (int i = 0; i < count; ++i) {
            const std::optional<FormPage> page = pageOf(i);
            if (!page) {
                // No half batch comes out of the printer.
                target.abortDocument();
                return false;
            }
            if (i > 0)
                target.newPage();
            placeFields(*page, target);
        }
    } catch (...) {
        target.abortDocument();
        throw;
    }
    if (placed)
        placed();
    target.endDocument();
    return true;
}

void PrintRun::placeFields(const FormPage& page, PrintTarget& target) {
    const QString& file = page.kind->offsetFile;
    for (const PageField& field : page.fields) {
        if (!page.prints(field))
            continue;
        target.beginField(field.name);
        switch (field.kind) {
        case PageField::Kind::Memo:
            placeMemo(field, file, target);
            break;
        case PageField::Kind::Check:
            // In the font the last text left.
            MmTextOut(target, field.text, file, toMm(field.rect.left()), toMm(field.rect.top()));
            break;
        case PageField::Kind::Text:
            // The whole text, even where the box shows only part of it.
            setPrinterFont(target, field);
            MmTextOut(target, field.text, file, toMm(field.rect.left()), toMm(field.rect.top()));
            break;
        }
    }
    placeCrossing(page, target);
}
