#include "printing/PrintRun.h"

#include "common/Fonts.h"
#include "databound/FieldMemo.h"
#include "kinds/KindForm.h"
#include "kinds/TemplateStore.h"
#include "printing/MemoLines.h"
#include "printing/MmTextOut.h"
#include "printing/OffsetFile.h"
#include "printing/PrintOutput.h"
#include "printing/PrintTarget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

long double toMm(int pixels) {
    return PrintRun::canvasToMm(pixels);
}

// The printer takes the control's font name and size in points, nothing else.
void setPrinterFont(PrintTarget& target, const QFont& font) {
    target.setFont(font.family(), Fonts::pixelsToPoints(Fonts::pixelHeight(font)));
}

// The control's Left and Top on its kind's canvas, whatever the canvas is scrolled to.
QPoint canvasPos(const KindForm& form, const QWidget* w) {
    return w->parentWidget() == form.canvas() ? w->pos() : w->mapTo(form.canvas(), QPoint(0, 0));
}

// How many lines of a memo can reach the paper: a line whose top stands below the paper's bottom
// edge prints nothing. Asked only of a text too long to lay out whole in a moment (a field control
// showing part of its text); -1: every line.
qsizetype linesOnPaper(const QPlainTextEdit* memo, const QString& file, int top, int h,
                       const PrintTarget& target) {
    const auto* field = qobject_cast<const FieldMemo*>(memo);
    if (!field || field->hiddenText().isEmpty() || h <= 0 || target.logPixelsY() <= 0)
        return -1;
    const long double dy = OffsetFile::read(file).y;
    const long double paperMm = (long double)target.paperHeight() * 25.4L / target.logPixelsY();
    // Line i stands at (Top + i × h) / 3.78 + dy millimetres below the paper's top edge.
    const long double last = ((paperMm - dy) * 3.78L - top) / h;
    if (last < 0)
        return 0;
    if (last > 1e9L)
        return -1;
    // One more for the rounding to device units.
    return qsizetype(last) + 2;
}

void placeMemo(const KindForm& form, const QPlainTextEdit* memo, PrintTarget& target) {
    const QString& file = form.def().offsetFile;
    setPrinterFont(target, memo->font());
    const QPoint p = canvasPos(form, memo);
    const int h = Fonts::pixelHeight(memo->font());
    const QStringList lines = MemoLines::lines(*memo, linesOnPaper(memo, file, p.y(), h, target));
    for (int i = 0; i < lines.size(); ++i)
        MmTextOut(target, lines[i], file, toMm(p.x()), toMm(p.y() + i * h));
}

// The crossing marks of the cheque: five slashes running down and to the left from the marker.
void placeCrossing(const KindForm& form, PrintTarget& target) {
    const QCheckBox* dyhl = form.crossingCheck();
    const QLineEdit* hl = form.marker();
    if (!dyhl || !hl || !dyhl->isChecked())
        return;
    const QPoint p = canvasPos(form, hl);
    target.beginField(hl->objectName());
    for (int k = 0; k < 5; ++k)
        MmTextOut(target, QStringLiteral("/"), form.def().offsetFile, toMm(p.x() - 5 * k),
                  toMm(p.y() + 10 * k));
}

} // namespace

long double PrintRun::canvasToMm(int pixels) {
    // A fixed 3.78 pixels per millimetre, not the screen's.
    return (long double)pixels / 3.78L;
}

void PrintRun::print(KindForm& form, TemplateStore& store, const PrintOutput& output) {
    const std::unique_ptr<PrintTarget> target = output.open();
    print(form, store, *target);
}

void PrintRun::print(KindForm& form, TemplateStore& store, PrintTarget& target) {
    // The paper size is left to the printer.
    target.setOrientation(form.printOrientation());
    store.StoreTemplate(form);
    target.beginDocument(form.def().templateName);
    try {
        placeFields(form, target);
    } catch (...) {
        // No half-printed form comes out of the printer.
        target.abortDocument();
        throw;
    }
    target.endDocument();
}

bool PrintRun::printDocuments(KindForm& form, TemplateStore& store, PrintTarget& target, int count,
                              const std::function<bool(int)>& show, const std::function<void()>& placed) {
    target.setOrientation(form.printOrientation());
    store.StoreTemplate(form);
    target.beginDocument(form.def().templateName);
    try {
        for (int i = 0; i < count; ++i) {
            if (!show(i)) {
                // No half batch comes out of the printer.
                target.abortDocument();
                return false;
            }
            if (i > 0)
                target.newPage();
            placeFields(form, target);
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

void PrintRun::placeFields(KindForm& form, PrintTarget& target) {
    const QString& file = form.def().offsetFile;
    // A cheque whose stub was torn off is printed without the stub's fields; the rest stays where
    // it is, so that the 横向 shift the check box's caption advises gives the page it always gave.
    const QCheckBox* noStub = form.noStubCheck();
    const bool leaveStub = noStub && noStub->isChecked();
    for (const QString& name : form.def().printOrder) {
        if (leaveStub && form.def().stubFields.contains(name))
            continue;
        QWidget* w = form.field(name);
        if (!w)
            w = form.hiddenEdit(name);
        if (!w || w == form.marker())
            continue;
        target.beginField(name);
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            placeMemo(form, memo, target);
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            // In the font the last edit left.
            const QPoint p = canvasPos(form, check);
            MmTextOut(target, check->isChecked() ? QStringLiteral("√") : QString(), file, toMm(p.x()),
                      toMm(p.y()));
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // The whole text, even where the box shows only part of it.
            setPrinterFont(target, edit->font());
            const QPoint p = canvasPos(form, edit);
            MmTextOut(target, edit->text(), file, toMm(p.x()), toMm(p.y()));
        }
    }
    placeCrossing(form, target);
}
