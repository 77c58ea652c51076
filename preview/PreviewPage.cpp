/*
 * Builds a preview's pages by running the real field placement into a PageRecorder, then judges
 * which recorded texts will not fit. A PointProbe learns where a canvas point lands under the
 * form's offset file; the picture's corners and each box's right edge are landed once, then copied
 * into every document's page.
 */
#include "preview/PreviewPage.h"

#include "printing/MmTextOut.h"
#include "printing/PrintRun.h"

namespace {

// Asks the placement where a point of the canvas lands: the target's metrics with a character
// width of nothing, so that no font's shift is added.
class PointProbe : public PrintTarget {
public:
    explicit PointProbe(const PrintTarget& inner) : m_inner(inner) {}
    int logPixelsX() const override { return m_inner.logPixelsX(); }
    int logPixelsY() const override { return m_inner.logPixelsY(); }
    int physicalOffsetY() const override { return m_inner.physicalOffsetY(); }
    int paperHeight() const override { return m_inner.paperHeight(); }
    void setOrientation(QPageLayout::Orientation) override {}
    void setFont(const QString&, int) override {}
    int averageCharWidth() const override { return 0; }
    // Keeps the device point MmTextOut computed instead of drawing anything.
    void drawText(int x, int y, const QString&) override { point = QPoint(x, y); }
    void beginDocument(const QString&) override {}
    void newPage() override {}
    void endDocument() override {}
    void abortDocument() override {}

    QPoint point;

private:
    const PrintTarget& m_inner;
};

QPoint landing(PrintTarget& target, const QString& offsetFile, int canvasX, int canvasY) {
    PointProbe probe(target);
    // The canvas point goes through millimetres, as the print run's texts do, and the probe
    // catches where it lands.
    MmTextOut(probe, QString(), offsetFile, PrintRun::canvasToMm(canvasX), PrintRun::canvasToMm(canvasY));
    return probe.point;
}

} // namespace

PreviewPage PreviewPage::build(const FormPage& page, PrintTarget& target) {
    // This pageOf never returns nullopt, so the result always holds exactly this page's preview.
    return buildPages(page, target, 1, [&page](int) { return std::optional<FormPage>(page); })->first();
}

std::optional<QVector<PreviewPage>> PreviewPage::buildPages(const PageSource& form, PrintTarget& target,
                                                            int count, const std::function<bool(int)>& show,
                                                            bool printTexts, const QString& title) {
    return buildPages(form.page(), target, count, form.pagesAfter(show), printTexts, title);
}

std::optional<QVector<PreviewPage>> PreviewPage::buildPages(const FormPage& shown, PrintTarget& target,
                                                            int count, const PageOf& pageOf, bool printTexts,
                                                            const QString& title) {
    QVector<PreviewPage> pages;
    // Set before anything is landed, so the probe's metrics are those of the paper as turned.
    target.setOrientation(shown.printOrientation());
    PageRecorder recorder(target, printTexts);
    recorder.beginDocument(title.isEmpty() ? shown.kind->templateName : title);
    try {
        // The offsets and the picture's place are the form's, the same for every document.
        const QRect canvasRect = shown.pictureRect;
        const QString& file = shown.kind->offsetFile;
        const QPoint topLeft = landing(target, file, canvasRect.left(), canvasRect.top());
        // right()+1 and bottom()+1 are the outer edges: a rect at left 10, width 100 has right()
        // 109, so 110 is landed and one is taken off again for pictureRect.
        const QPoint end = landing(target, file, canvasRect.right() + 1, canvasRect.bottom() + 1);
        // The boxes the texts are measured against: those of the edits and memos. A tick marks its
        // box wherever it starts, and the cheque's crossing marks run left of their marker.
        QHash<QString, int> boxRight;
        for (const PageField& f : shown.fields) {
            if (f.kind == PageField::Kind::Check || !Catalogue::field(*shown.kind, f.name))
                continue;
            // left+width is the box's outer right edge, landed at its top row as a text's corner
            // would be.
            boxRight.insert(f.name, landing(target, file, f.rect.left() + f.rect.width(), f.rect.top()).x());
        }
        for (int i = 0; i < count; ++i) {
            const std::optional<FormPage> page = pageOf(i);
            // A stop at any document aborts the whole job and returns no pages.
            if (!page) {
                recorder.abortDocument();
                return std::nullopt;
            }
            if (i > 0)
                recorder.newPage();
            // Without this, each page's texts would include those of the pages before it.
            recorder.clear();
            PrintRun::placeFields(*page, recorder);
            PreviewPage preview;
            preview.texts = recorder.texts();
            preview.pictureRect = QRect(topLeft, end - QPoint(1, 1));
            preview.boxRight = boxRight;
            pages.append(std::move(preview));
        }
    } catch (...) {
        // A throw from the offsets or the placement ends the open document before it leaves here.
        recorder.abortDocument();
        throw;
    }
    return pages;
}

void PreviewPage::markUnfit(const QSize& printable) {
    // Emptied first, so calling this again does not add duplicates.
    outside.clear();
    outsideFields.clear();
    pastBox.clear();
    pastBoxFields.clear();
    auto mark = [](QVector<int>& indexes, QStringList& fields, int i, const QString& field) {
        indexes.append(i);
        if (!fields.contains(field))
            fields.append(field);
    };
    const QRect area(QPoint(0, 0), printable);
    for (int i = 0; i < texts.size(); ++i) {
        const PageRecorder::Text& t = texts[i];
        // An empty text puts nothing on the paper, wherever it stands.
        if (t.text.isEmpty())
            continue;
        // At least one unit each way, so a text measured as zero still has an extent to test.
        const QRect extent(t.x, t.y, qMax(1, t.size.width()), qMax(1, t.size.height()));
        // The whole extent must lie inside: with a printable width of 2000, a text at x 1950 and
        // width 100 ends at 2049 and is outside; such a text is never also counted past its box.
        if (!area.contains(extent))
            mark(outside, outsideFields, i, t.field);
        else if (boxRight.contains(t.field) && extent.left() + t.size.width() > boxRight.value(t.field))
            mark(pastBox, pastBoxFields, i, t.field);
    }
}
