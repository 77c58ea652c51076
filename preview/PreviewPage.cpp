#include "preview/PreviewPage.h"

#include "kinds/KindForm.h"
#include "kinds/TemplatePicture.h"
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
    MmTextOut(probe, QString(), offsetFile, PrintRun::canvasToMm(canvasX), PrintRun::canvasToMm(canvasY));
    return probe.point;
}

} // namespace

PreviewPage PreviewPage::build(KindForm& form, PrintTarget& target) {
    return buildPages(form, target, 1, nullptr)->first();
}

std::optional<QVector<PreviewPage>> PreviewPage::buildPages(KindForm& form, PrintTarget& target, int count,
                                                            const std::function<bool(int)>& show,
                                                            bool printTexts) {
    QVector<PreviewPage> pages;
    target.setOrientation(form.printOrientation());
    PageRecorder recorder(target, printTexts);
    recorder.beginDocument(form.def().templateName);
    try {
        // The offsets and the picture's place are the form's, the same for every document.
        const QRect canvasRect(form.picture()->mapTo(form.canvas(), QPoint(0, 0)), form.picture()->size());
        const QString& file = form.def().offsetFile;
        const QPoint topLeft = landing(target, file, canvasRect.left(), canvasRect.top());
        const QPoint end = landing(target, file, canvasRect.right() + 1, canvasRect.bottom() + 1);
        for (int i = 0; i < count; ++i) {
            if (show && !show(i)) {
                recorder.abortDocument();
                return std::nullopt;
            }
            if (i > 0)
                recorder.newPage();
            recorder.clear();
            PrintRun::placeFields(form, recorder);
            PreviewPage page;
            page.texts = recorder.texts();
            page.pictureRect = QRect(topLeft, end - QPoint(1, 1));
            pages.append(std::move(page));
        }
    } catch (...) {
        recorder.abortDocument();
        throw;
    }
    return pages;
}

void PreviewPage::markOutside(const QSize& printable) {
    outside.clear();
    outsideFields.clear();
    const QRect area(QPoint(0, 0), printable);
    for (int i = 0; i < texts.size(); ++i) {
        const PageRecorder::Text& t = texts[i];
        // An empty text puts nothing on the paper, wherever it stands.
        if (t.text.isEmpty() || area.contains(t.x, t.y))
            continue;
        outside.append(i);
        if (!outsideFields.contains(t.field))
            outsideFields.append(t.field);
    }
}
