#include "preview/PreviewPage.h"

#include "kinds/KindForm.h"
#include "kinds/TemplatePicture.h"
#include "printing/MmTextOut.h"
#include "printing/PrintRun.h"

#include <QCheckBox>
#include <QLineEdit>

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
                                                            bool printTexts, const QString& title) {
    QVector<PreviewPage> pages;
    target.setOrientation(form.printOrientation());
    PageRecorder recorder(target, printTexts);
    recorder.beginDocument(title.isEmpty() ? form.def().templateName : title);
    try {
        // The offsets and the picture's place are the form's, the same for every document.
        const QRect canvasRect(form.picture()->mapTo(form.canvas(), QPoint(0, 0)), form.picture()->size());
        const QString& file = form.def().offsetFile;
        const QPoint topLeft = landing(target, file, canvasRect.left(), canvasRect.top());
        const QPoint end = landing(target, file, canvasRect.right() + 1, canvasRect.bottom() + 1);
        // The boxes the texts are measured against: those of the edits and memos. A tick marks its
        // box wherever it starts, and the cheque's crossing marks run left of their marker.
        QHash<QString, int> boxRight;
        for (const QString& name : form.def().printOrder) {
            const QWidget* w = form.field(name);
            if (!w || w == form.marker() || qobject_cast<const QCheckBox*>(w))
                continue;
            const QPoint corner = w->mapTo(form.canvas(), QPoint(0, 0));
            boxRight.insert(name, landing(target, file, corner.x() + w->width(), corner.y()).x());
        }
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
            page.boxRight = boxRight;
            pages.append(std::move(page));
        }
    } catch (...) {
        recorder.abortDocument();
        throw;
    }
    return pages;
}

void PreviewPage::markUnfit(const QSize& printable) {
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
        const QRect extent(t.x, t.y, qMax(1, t.size.width()), qMax(1, t.size.height()));
        if (!area.contains(extent))
            mark(outside, outsideFields, i, t.field);
        else if (boxRight.contains(t.field) && extent.left() + t.size.width() > boxRight.value(t.field))
            mark(pastBox, pastBoxFields, i, t.field);
    }
}
