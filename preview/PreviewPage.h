#pragma once

#include "preview/PageRecorder.h"

#include <QHash>
#include <QRect>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include "page/PageSource.h"

// What a preview shows of one document: the texts exactly as the print run places them (the run
// itself, recorded), the fields whose texts will not fit (outside the printer's printable area,
// or past the right edge of their box), and the rectangle the form's picture covers on the paper
// at the print's scale.
class PreviewPage {
public:
    // Sets the orientation the page asks for, begins a document on `target` and runs the print
    // of the page on it. The document is left open for the caller to end, keep or abort; a
    // failure (a bad offset file) aborts it and throws AppError.
    static PreviewPage build(const FormPage& page, PrintTarget& target);
    static PreviewPage build(const PageSource& form, PrintTarget& target) {
        return build(form.page(), target);
    }
    // The same for `count` documents, one page each in one document, with the orientation, the
    // picture's place and the boxes of `shown` (the page the form shows now): `pageOf(i)` gives
    // the page of document i, or nullopt to stop (the document is then aborted and nothing is
    // returned). `printTexts` false: the target gets the pages but none of the texts. `title`
    // names the document (a PDF's title); the template name when empty.
    static std::optional<QVector<PreviewPage>> buildPages(const FormPage& shown, PrintTarget& target,
                                                          int count, const PageOf& pageOf,
                                                          bool printTexts = true,
                                                          const QString& title = QString());
    // The same with the pages of `form`: `show(i)` makes document i the one it shows and returns
    // false to stop; without `show` every page is the one shown now.
    static std::optional<QVector<PreviewPage>> buildPages(const PageSource& form, PrintTarget& target,
                                                          int count, const std::function<bool(int)>& show,
                                                          bool printTexts = true,
                                                          const QString& title = QString());
    // Finds the texts that will not fit: those not wholly inside a printable area of
    // `printable` device units (the paper as the orientation turned it), where the printer cuts
    // them, and of the others those whose end lies past the right edge of their field's box.
    void markUnfit(const QSize& printable);

    QVector<PageRecorder::Text> texts;
    // Indexes into texts of those that start or end outside the printable area or off the paper.
    QVector<int> outside;
    // Their fields, in print order, each once.
    QStringList outsideFields;
    // The same for the texts that run past the right edge of their box, into the next one.
    QVector<int> pastBox;
    QStringList pastBoxFields;
    // Where the right edge of each field's box lands, in device units from the printable area's
    // left edge (placed as the box's corner would be, without the font's shift).
    QHash<QString, int> boxRight;
    // Where the picture control's rectangle lands, in device units from the printable area's
    // corner: its corners placed as a text's corner would be, without the font's own shift.
    QRect pictureRect;
};
