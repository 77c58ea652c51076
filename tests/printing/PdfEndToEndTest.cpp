// The print run through the real printer path, writing a PDF: every field's text is read back
// from the file with `pdftotext -bbox` and must stand where the millimetre placement puts it.

#include "FormControls.h"
#include "PdfWords.h"
#include "PrintFixture.h"
#include "common/Fonts.h"
#include "databound/FieldCheck.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"
#include "kinds/ScreenPage.h"
#include "printing/PrintRun.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <cmath>

namespace {

// Half a millimetre, in PDF points.
constexpr double tolerance = 0.5 * 72.0 / 25.4;

// One text the run must have placed: its first word, and where the text's top-left corner goes.
struct Placement {
    QString control;
    QString text;
    int left, top; // canvas pixels
    QString face;
    int points;
};

// The paper the run prints on: where the text of a canvas point lands, in points from the
// paper's top-left corner. A PDF file has no unprintable margins, so its printable area is the
// whole sheet: horizontally the text stands at its millimetres plus two average character widths
// of its font from the left edge, vertically at its millimetres from the top edge. The character
// widths are measured on a 1200 dpi PDF printer of the test's own.
class Paper {
public:
    Paper(QPageLayout::Orientation orientation, int offsetX, int offsetY)
        : m_printer(QPrinter::HighResolution), m_dx(offsetX), m_dy(offsetY) {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setPageOrientation(orientation);
    }

    QPointF at(const Placement& p) {
        const int dpi = m_printer.resolution();
        QFont font(p.face);
        font.setPointSize(p.points);
        const int average = QFontMetrics(font, &m_printer).averageCharWidth();
        const double mmToPt = 72.0 / 25.4;
        return {(p.left / 3.78 + m_dx) * mmToPt + 2.0 * average * 72.0 / dpi, (p.top / 3.78 + m_dy) * mmToPt};
    }

    int resolution() const { return m_printer.resolution(); }

private:
    QPrinter m_printer;
    int m_dx, m_dy;
};

int pointsOf(const QFont& font) {
    return Fonts::pixelsToPoints(font.pixelSize() > 0 ? font.pixelSize()
                                                      : qRound(font.pointSizeF() * 96 / 72));
}

// What the run prints for the kind's form as it is filled: every edit's text in its own font,
// each memo line one font height below the one before, the check marks in the main window's
// 宋体 11 pt that the hidden edits before them leave, and the cheque's five crossing marks.
QVector<Placement> expectedPlacements(KindForm& form, QStringList* allWords) {
    QVector<Placement> out;
    QString face;
    int points = 0;
    auto add = [&](const QString& control, const QString& text, int left, int top) {
        const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            return;
        *allWords << words;
        out.append({control, words.first(), left, top, face, points});
    };
    for (const QString& name : form.def().printOrder) {
        if (FieldMemo* m = form.memo(name)) {
            face = m->font().family();
            points = pointsOf(m->font());
            const QStringList lines = ScreenPage::memoLines(*m);
            const int h = m->font().pixelSize();
            for (int i = 0; i < lines.size(); ++i)
                add(QStringLiteral("%1 line %2").arg(name).arg(i), lines[i], m->x(), m->y() + i * h);
        } else if (FieldEdit* e = form.edit(name)) {
            face = e->font().family();
            points = pointsOf(e->font());
            add(name, e->text(), e->x(), e->y());
        } else if (Controls::hiddenEdit(form, name)) {
            face = QStringLiteral("宋体");
            points = 11;
        } else if (FieldCheck* c = form.check(name)) {
            add(name, c->isChecked() ? QStringLiteral("√") : QString(), c->x(), c->y());
        }
    }
    if (Controls::crossingCheck(form) && Controls::crossingCheck(form)->isChecked()) {
        const QPoint hl = Controls::marker(form)->pos();
        for (int k = 0; k < 5; ++k)
            add(QStringLiteral("crossing %1").arg(k), QStringLiteral("/"), hl.x() - 5 * k, hl.y() + 10 * k);
    }
    return out;
}

class PdfEndToEndTest : public PrintFixture {
protected:
    // Prints `form` to a PDF and checks the one page it gives: its orientation, every expected
    // text at its place within half a millimetre, and no word that the run did not place.
    void printAndCheck(KindForm& form, QPageLayout::Orientation orientation, int offsetX, int offsetY) {
        QStringList allWords;
        const QVector<Placement> expected = expectedPlacements(form, &allWords);
        ASSERT_GT(expected.size(), 20);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        output.setPdfFile(pdf);
        PrintRun::print(form.page(), output, store->storing(form));

        const QVector<Page> pages = readWords(pdf);
        ASSERT_EQ(pages.size(), 1);
        const Page& page = pages.first();
        if (orientation == QPageLayout::Portrait)
            EXPECT_LT(page.width, page.height);
        else
            EXPECT_GT(page.width, page.height);

        Paper paper(orientation, offsetX, offsetY);
        EXPECT_EQ(paper.resolution(), 1200);
        for (const Placement& p : expected) {
            const QPointF want = paper.at(p);
            const Word* best = nullptr;
            for (const Word& w : page.words)
                if (w.text == p.text && (!best || std::hypot(w.x - want.x(), w.y - want.y()) <
                                                      std::hypot(best->x - want.x(), best->y - want.y())))
                    best = &w;
            if (!best) {
                ADD_FAILURE() << p.control.toStdString() << ": \"" << p.text.toStdString()
                              << "\" not found in the PDF";
                continue;
            }
            EXPECT_LE(std::abs(best->x - want.x()), tolerance)
                << p.control.toStdString() << " x: " << best->x << " pt, expected " << want.x();
            EXPECT_LE(std::abs(best->y - want.y()), tolerance)
                << p.control.toStdString() << " y: " << best->y << " pt, expected " << want.y();
        }
        // Nothing but the field texts is printed.
        for (const Word& w : page.words)
            EXPECT_TRUE(allWords.contains(w.text)) << "unexpected word \"" << w.text.toStdString() << "\"";
    }
};

} // namespace

TEST_F(PdfEndToEndTest, DeclarationTextsStandAtTheirPlacesOnAnUprightPage) {
    KindForm& f = form(1);
    fill(f);
    // Fonts of other faces and sizes move their texts by their own character widths.
    f.edit("e3")->setFont(Fonts::pixelFont(QStringLiteral("黑体"), 21));
    f.edit("e12")->setFont(Fonts::pixelFont(QStringLiteral("宋体"), 12));
    f.memo("m2")->setFont(Fonts::pixelFont(QStringLiteral("宋体"), 19));
    Controls::hxEdit(f)->setText(QStringLiteral("2"));
    Controls::zxEdit(f)->setText(QStringLiteral("3"));
    Controls::portraitRadio(f)->setChecked(true); // 横向 prints upright
    printAndCheck(f, QPageLayout::Portrait, 2, 3);
}

TEST_F(PdfEndToEndTest, ChequeTextsAndCrossingMarksStandAtTheirPlacesOnALandscapePage) {
    KindForm& f = form(4);
    fill(f);
    f.edit("z22")->setFont(Fonts::pixelFont(QStringLiteral("黑体"), 24));
    Controls::crossingCheck(f)->setChecked(true);
    Controls::hxEdit(f)->setText(QStringLiteral("-3"));
    Controls::zxEdit(f)->setText(QStringLiteral("4"));
    Controls::landscapeRadio(f)->setChecked(true); // 纵向 prints on its side
    printAndCheck(f, QPageLayout::Landscape, -3, 4);
}

TEST_F(PdfEndToEndTest, EmptyRecordStillGivesOneBlankPage) {
    KindForm& f = form(3);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("empty.pdf"));
    output.setPdfFile(pdf);
    PrintRun::print(f.page(), output, store->storing(f));
    const QVector<Page> pages = readWords(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first().words.isEmpty());
}
