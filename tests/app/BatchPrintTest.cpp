// Batch printing from the lists, the batch preview and the calibration sheet, through the main
// window as a clerk uses it: rows selected in the grid, a PDF file standing in for the printer.

#include "CupsServer.h"
#include "FormControls.h"
#include "MainWindowFixture.h"
#include "PdfWords.h"

#include "app/DocumentKind.h"
#include "app/KindPrinting.h"
#include "app/TForm1.h"
#include "common/Fonts.h"
#include "data/RecordSet.h"
#include "databound/FieldEdit.h"
#include "kinds/BatchButtons.h"
#include "kinds/KindForm.h"
#include "kinds/ListTab.h"
#include "page/OffsetFile.h"
#include "preview/CalibrationAdjust.h"
#include "preview/PreviewDialog.h"
#include "printing/PrintOutput.h"
#include "records/RecordGrid.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

namespace {

// Half a millimetre converted to points (about 1.417), because readWords gives positions in PDF
// points.
constexpr double tolerance = 0.5 * 72.0 / 25.4; // half a millimetre in points
// There are 72 points to the inch and 25.4 mm to the inch, so 1 mm is about 2.835 points.
constexpr double mmToPt = 72.0 / 25.4;

// The helpers refer to the window's document kinds by number: in these tests, kind 1 holds jk1
// declarations and kind 4 holds jk4 cheques.
class BatchPrintTest : public InstalledWindowTest {
protected:
    // The 编号 of the document in grid row `row`.
    qint64 idAt(int kind, int row) const {
        // The value comes from the record set, not the grid widget, and the column is found by
        // name, so column order does not matter.
        return set(kind)->value(row, set(kind)->columnIndex(QStringLiteral("编号"))).toLongLong();
    }
    // Declarations with a text of their own in e1, m1 and e5, oldest first.
    void addDeclarations(int n) {
        // Rows inserted here are not yet in the open record set; callers reload the kind before
        // using them. Index i marks e1, m1 and e5, so each page can be matched to its document.
        for (int i = 0; i < n; ++i)
            insertRow(QStringLiteral("jk1"), {{QStringLiteral("e1"), QStringLiteral("BATCH%1").arg(i)},
                                              {QStringLiteral("m1"), QStringLiteral("BATCH%1").arg(i)},
                                              {QStringLiteral("e5"), QStringLiteral("PORT%1").arg(i)}});
    }
    // The program started on `n` declarations, their list in front.
    void openDeclarationList(int n) {
        start();
        addDeclarations(n);
        // The reload must follow the inserts, or the list shows none of the new declarations.
        reload(1);
        showTab(QStringLiteral("进出口申报单明细"));
    }
    // Reads the kind's documents again, as the next start would.
    void reload(int kind) {
        set(kind)->close();
        set(kind)->open();
    }
    RecordGrid* grid(int kind) const { return window->kind(kind)->grid(); }
    RecordSet* set(int kind) const { return window->kind(kind)->query(); }
    // Selects grid rows from..to as Shift+click does.
    void selectRows(int kind, int from, int to) {
        RecordGrid* g = grid(kind);
        // The plain click sets the selection anchor and the Shift click extends it to `to`. Both
        // clicks target column 1 on the viewport, the widget that receives an item view's mouse
        // events.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(from, 1)).center());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          g->visualRect(g->model()->index(to, 1)).center());
    }
    // Only AppError is caught; a marker text stands in when nothing is thrown, so a comparison
    // failure shows that no error came. Other exception types pass through.
    QString errorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const AppError& e) {
            return e.text();
        }
        return QStringLiteral("<no error>");
    }
    // The words of a page that are not the field's filler, for comparing two prints.
    static const Word* nearest(const Page& page, const Word& w) {
        // This finds the word with the same text that lies closest, by straight-line distance, to
        // w's position, or null if no word has that text. A text that appears twice, such as BATCH
        // in both e1 and m1, is matched to its nearer copy.
        const Word* best = nullptr;
        for (const Word& g : page.words)
            if (g.text == w.text &&
                (!best || std::hypot(g.x - w.x, g.y - w.y) < std::hypot(best->x - w.x, best->y - w.y)))
                best = &g;
        return best;
    }
};

TEST_F(BatchPrintTest, EachPageIsWhatPrintingThatDocumentAloneGivesInTheGridsOrder) {
    start();
    addDeclarations(4);
    showTab(QStringLiteral("进出口申报单明细"));
    // After a search the newest comes first.
    window->kind(1)->listTab()->searchEdit()->setText(QStringLiteral("BATCH"));
    // The search reopens the set, so the test waits up to 10 s before reading the rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return set(1)->isOpen(); }, 10000));
    ASSERT_EQ(set(1)->rowCount(), 4);
    selectRows(1, 0, 2);
    EXPECT_EQ(grid(1)->selectedRows(), (QVector<int>{0, 1, 2}));

    QTemporaryDir out;
    const QString batchPdf = out.filePath(QStringLiteral("batch.pdf"));
    window->printOutput().setPdfFile(batchPdf);
    window->kind(1)->listTab()->findChild<QPushButton*>(QStringLiteral("pldy1"))->click();
    const QVector<Page> batch = readWords(batchPdf);
    ASSERT_EQ(batch.size(), 3);
    // The current row and the selection are as they were.
    EXPECT_EQ(set(1)->currentRow(), 2);
    EXPECT_EQ(grid(1)->selectedRows(), (QVector<int>{0, 1, 2}));

    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        set(1)->setCurrentRow(k);
        const QString single = out.filePath(QStringLiteral("single%1.pdf").arg(k));
        window->printOutput().setPdfFile(single);
        window->kind(1)->printing()->print();
        const QVector<Page> alone = readWords(single);
        ASSERT_EQ(alone.size(), 1);
        // Equal word counts, plus every single-print word having a same-text word within half a
        // millimetre, make the batch page match the print of that document alone.
        ASSERT_EQ(batch[k].words.size(), alone[0].words.size());
        for (const Word& w : alone[0].words) {
            const Word* got = nearest(batch[k], w);
            ASSERT_TRUE(got) << w.text.toStdString();
            EXPECT_LE(std::hypot(got->x - w.x, got->y - w.y), tolerance) << w.text.toStdString();
        }
        // Newest first: page 1 holds the last document entered.
        QStringList texts;
        for (const Word& w : batch[k].words)
            texts << w.text;
        // BATCH0 to BATCH3 were entered oldest first, and the search lists newest first, so page k
        // holds document 3-k; for example, page 1 holds BATCH2.
        EXPECT_TRUE(texts.contains(QStringLiteral("BATCH%1").arg(3 - k)));
        EXPECT_TRUE(texts.contains(QStringLiteral("PORT%1").arg(3 - k)));
    }
}

TEST_F(BatchPrintTest, CancelInTheMiddleLeavesNoFileAndTheFormAsItWas) {
    openDeclarationList(6);
    set(1)->setCurrentRow(5);
    // Ctrl+A selects every row.
    grid(1)->setFocus();
    QTest::keyClick(grid(1), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(grid(1)->selectedRows(), (QVector<int>{0, 1, 2, 3, 4, 5}));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("batch.pdf"));
    window->printOutput().setPdfFile(pdf);
    int moves = 0;
    // The batch moves the current row from document to document; on the third move the visible
    // progress dialog is cancelled, part way through the six. Afterwards the file must be absent,
    // row 5 current again, and no message shown.
    QObject::connect(set(1), &RecordSet::currentRowChanged, [&] {
        if (++moves != 3)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(w); progress && progress->isVisible())
                progress->cancel();
    });
    window->kind(1)->printing()->batch(RecordGrid::Batch::Print);
    EXPECT_GE(moves, 3);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(set(1)->currentRow(), 5);
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('|').toStdString();
}

TEST_F(BatchPrintTest, ABadOffsetFileStopsTheBatchNamingTheDocument) {
    openDeclarationList(3);
    selectRows(1, 0, 2);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("batch.pdf"));
    window->printOutput().setPdfFile(pdf);
    QFile offsets(install.file(QStringLiteral("config1.txt")));
    ASSERT_TRUE(offsets.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // X=abc is not a whole number, so reading the offsets fails while the first document is
    // printed.
    offsets.write("X=abc\r\nY=1\r\n");
    offsets.close();

    // The first document of the grid is the first one printed.
    const QString head = QStringLiteral("单据编号 %1：").arg(idAt(1, 0));
    const QString error = errorOf([&] { window->kind(1)->printing()->batch(RecordGrid::Batch::Print); });
    // The error starts with the 编号 of grid row 0 and has text after it, so the message names both
    // the document and the fault.
    EXPECT_TRUE(error.startsWith(head)) << error.toStdString();
    EXPECT_GT(error.size(), head.size());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(BatchPrintTest, AChangedCurrentDocumentIsSavedFirstAndPrintedAsSaved) {
    start();
    addDeclarations(2);
    reload(1);
    set(1)->setCurrentRow(0);
    const qint64 current = idAt(1, 0);
    showTab(QStringLiteral("进出口申报单"));
    // The newest is current; the clerk changes it and goes to the list without saving.
    FieldEdit* e5 = form(1)->edit(QStringLiteral("e5"));
    e5->setFocus();
    e5->selectAll();
    QTest::keyClicks(e5, QStringLiteral("CHANGED"));
    ASSERT_TRUE(set(1)->isModified());
    showTab(QStringLiteral("进出口申报单明细"));
    selectRows(1, 0, 1);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("batch.pdf"));
    window->printOutput().setPdfFile(pdf);
    window->kind(1)->printing()->batch(RecordGrid::Batch::Print);
    // The store already holds the typed text, so the batch saved the edit before printing, and
    // page 0 shows CHANGED.
    EXPECT_EQ(stored(QStringLiteral("jk1"), current, QStringLiteral("e5")).toString(),
              QStringLiteral("CHANGED"));
    const QVector<Page> pages = readWords(pdf);
    ASSERT_EQ(pages.size(), 2);
    bool found = false;
    for (const Word& w : pages[0].words)
        found |= w.text == QStringLiteral("CHANGED");
    EXPECT_TRUE(found);
}

TEST_F(BatchPrintTest, ABatchOfChequesAsksForThatManyLeaves) {
    start();
    for (int i = 0; i < 2; ++i)
        insertRow(QStringLiteral("jk4"), {{QStringLiteral("z1"), QStringLiteral("PAYER%1").arg(i)}});
    reload(4);
    showTab(QStringLiteral("支票打印"));
    selectRows(4, 0, 1);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("cheques.pdf"));
    window->printOutput().setPdfFile(pdf);
    // Cancel answers the leaves prompt, so nothing is printed and no file is written.
    prompter.answer(Prompter::Answer::Cancel);
    form(4)->batchButtons()->findChild<QPushButton*>(QStringLiteral("pldy4"))->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("将打印 2 张支票，请放入 2 张空白支票。")});
    EXPECT_FALSE(QFile::exists(pdf));

    prompter.clear();
    window->kind(4)->printing()->batch(RecordGrid::Batch::Print); // answered with OK
    EXPECT_EQ(readWords(pdf).size(), 2);
}

TEST_F(BatchPrintTest, TheBatchPreviewHasAPagePerDocument) {
    QTemporaryDir nobody;
    CupsServer server(nobody.filePath(QStringLiteral("cups.sock"))); // no printer: A4
    openDeclarationList(3);
    selectRows(1, 0, 2);
    int pages = 0;
    QStringList firstTexts;
    QObject::connect(window->kind(1), &DocumentKind::previewOpened, [&](PreviewDialog* dialog) {
        // The timer is parented to the dialog and runs once the dialog's loop has started, so the
        // pages exist when they are counted. Rejecting the dialog lets the click return.
        QTimer::singleShot(0, dialog, [&, dialog] {
            pages = dialog->view()->pageCount();
            for (const PreviewPage& p : dialog->pages())
                for (const PageRecorder::Text& t : p.texts)
                    if (t.field == QStringLiteral("e1"))
                        firstTexts << t.text;
            dialog->reject();
        });
    });
    QStringList inGrid;
    for (int row = 0; row < 3; ++row)
        inGrid << set(1)->value(row, set(1)->columnIndex(QStringLiteral("e1"))).toString();
    window->kind(1)->listTab()->findChild<QPushButton*>(QStringLiteral("plyl1"))->click();
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(firstTexts, inGrid);
}

// The calibration sheet: every field's name stands a millimetre right of and below the point the
// print run starts its text at, or, where that would lie on a ruler, just below the top ruler's
// numbers or right of the left one's; the ruler's numbers stand centred on whole centimetres
// from the paper's left edge. No text of the document is printed and nothing is stored.
TEST_F(BatchPrintTest, CalibrationSheetMarksThePrintRunsPointsOnAMillimetreRuler) {
    start();
    addDeclarations(1);
    reload(1);
    showTab(QStringLiteral("进出口申报单"));
    KindForm* f = form(1);
    // Horizontal offset 3 and vertical offset -2 move every start point, and the check below uses
    // them.
    Controls::hxEdit(*f)->setText(QStringLiteral("3"));
    Controls::zxEdit(*f)->setText(QStringLiteral("-2"));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("sheet.pdf"));
    window->printOutput().setPdfFile(pdf);
    // A snapshot of the install folder; the last check requires the sheet to leave every file
    // unchanged.
    const QMap<QString, QByteArray> before = installedFiles();
    window->kind(1)->printing()->printCalibration();
    const QVector<Page> pages = readWords(pdf);
    ASSERT_EQ(pages.size(), 1);

    // This printer is used only for font metrics at the PDF output's resolution; 72/resolution
    // turns its widths into points.
    QPrinter pdfPrinter(QPrinter::HighResolution);
    pdfPrinter.setOutputFormat(QPrinter::PdfFormat);
    // The rulers' numbers: the top one's within 15 mm of the top edge, the left one's below it
    // within 15 mm of the left edge.
    double topRulerBottom = 0, leftRulerRight = 0;
    QVector<const Word*> rulerNumbers;
    // Any word that parses as an integer is a ruler number: within 15 mm of the top it belongs to
    // the top ruler, otherwise within 15 mm of the left edge to the left ruler. Their greatest
    // bottom and right edges are kept.
    for (const Word& w : pages[0].words) {
        bool number = false;
        w.text.toInt(&number);
        if (!number)
            continue;
        rulerNumbers << &w;
        if (w.y < 15 * mmToPt)
            topRulerBottom = qMax(topRulerBottom, w.bottom);
        else if (w.x < 15 * mmToPt)
            leftRulerRight = qMax(leftRulerRight, w.right);
    }
    // Both rulers must have been found, each reaching more than 7 mm into the page.
    ASSERT_GT(topRulerBottom, 7 * mmToPt);
    ASSERT_GT(leftRulerRight, 7 * mmToPt);
    int checked = 0, moved = 0;
    for (const QString& name : f->def().printOrder) {
        FieldEdit* e = f->edit(name);
        if (!e)
            continue;
        QFont font(e->font().family());
        font.setPointSize(Fonts::pixelsToPoints(Fonts::pixelHeight(e->font())));
        const double average =
            QFontMetrics(font, &pdfPrinter).averageCharWidth() * 72.0 / pdfPrinter.resolution();
        // Worked example: an edit at x=378, y=189 starts at (378/3.78+3) = 103 mm plus two average
        // character widths, and (189/3.78-2) = 48 mm, both then converted to points.
        const QPointF start((e->x() / 3.78 + 3) * mmToPt + 2 * average, (e->y() / 3.78 - 2) * mmToPt);
        const Word* label = nullptr;
        for (const Word& w : pages[0].words)
            if (w.text == name)
                label = &w;
        ASSERT_TRUE(label) << name.toStdString();
        // The label is 1 mm right of and below the start, but pushed out to the ruler's edge where
        // that is further: a start 3 mm from the top puts the label at topRulerBottom.
        const QPointF want(qMax(start.x() + mmToPt, leftRulerRight),
                           qMax(start.y() + mmToPt, topRulerBottom));
        EXPECT_NEAR(label->x, want.x(), tolerance) << name.toStdString();
        EXPECT_NEAR(label->y, want.y(), tolerance) << name.toStdString();
        // moved counts labels that a ruler pushed away from the plain 1 mm step.
        moved += want != start + QPointF(mmToPt, mmToPt);
        for (const Word* n : rulerNumbers)
            EXPECT_FALSE(QRectF(QPointF(label->x, label->y), QPointF(label->right, label->bottom))
                             .intersects(QRectF(QPointF(n->x, n->y), QPointF(n->right, n->bottom))))
                << name.toStdString() << " lies on the ruler's " << n->text.toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 20);
    EXPECT_GT(moved, 0); // the declaration has boxes close to the paper's top edge
    // The fields stand apart on the form, and so do their crosses.
    QSet<QPair<int, int>> places;
    // Rounded positions of the words starting with 'e'; more than 20 distinct places show the
    // fields were not stacked on one point.
    for (const Word& w : pages[0].words)
        if (w.text.startsWith(QLatin1Char('e')))
            places.insert({qRound(w.x), qRound(w.y)});
    EXPECT_GT(places.size(), 20);
    // The top ruler carries 10 to 190, each centred on that many millimetres from the left edge;
    // for example, "50" is centred near 141.7 pt.
    for (int cm = 1; cm * 10 < 200; ++cm) {
        bool found = false;
        for (const Word& w : pages[0].words)
            if (w.text == QString::number(cm * 10) && w.y < 15 * mmToPt) {
                found = true;
                EXPECT_NEAR((w.x + w.right) / 2, cm * 10 * mmToPt, tolerance) << cm;
            }
        EXPECT_TRUE(found) << cm;
    }
    for (const Word& w : pages[0].words)
        EXPECT_FALSE(w.text.startsWith(QStringLiteral("BATCH"))) << "the document's text is on the sheet";
    EXPECT_TRUE(installedFiles() == before);
}

TEST_F(BatchPrintTest, AdjustingByTheSheetMovesTheOffsetsAndRewritesTheOffsetFile) {
    QTemporaryDir nobody;
    CupsServer server(nobody.filePath(QStringLiteral("cups.sock")));
    start();
    showTab(QStringLiteral("进出口申报单"));
    KindForm* f = form(1);
    Controls::hxEdit(*f)->setText(QStringLiteral("4"));
    Controls::zxEdit(*f)->setText(QString());
    QObject::connect(window->kind(1), &DocumentKind::previewOpened, [&](PreviewDialog* dialog) {
        // The inner timer is queued before the adjust button is clicked, so it runs while the
        // click is still open and finds the visible CalibrationAdjust. It sets right -6 and down
        // 3, then accepts.
        QTimer::singleShot(0, dialog, [dialog] {
            QTimer::singleShot(0, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* adjust = qobject_cast<CalibrationAdjust*>(w); adjust && adjust->isVisible()) {
                        adjust->rightBox()->setValue(-6);
                        adjust->downBox()->setValue(3);
                        adjust->accept();
                    }
            });
            dialog->findChild<QPushButton*>(QStringLiteral("calibrationAdjust"))->click();
            dialog->reject();
        });
    });
    QTest::mouseClick(Controls::previewButton(*f), Qt::LeftButton);
    // The results are 4 + (-6) = -2 across and, with the empty vertical box counting as 0, 0 + 3 =
    // 3 down; config1.txt is rewritten with the same two values.
    EXPECT_EQ(Controls::hxEdit(*f)->text(), QStringLiteral("-2"));
    EXPECT_EQ(Controls::zxEdit(*f)->text(), QStringLiteral("3"));
    const OffsetFile::Offsets written = OffsetFile::read(QStringLiteral("config1.txt"));
    EXPECT_EQ(written.x, -2);
    EXPECT_EQ(written.y, 3);

    // A box that holds no whole number changes nothing.
    Controls::zxEdit(*f)->setText(QStringLiteral("x"));
    // With "x" in the vertical box, adjusting by 1 and 1 throws, and the horizontal box keeps -2.
    EXPECT_EQ(errorOf([&] { f->showSettings(CalibrationAdjust::adjusted(f->settings(), 1, 1)); }),
              QStringLiteral("纵向偏移“x”不是整数，无法调整。"));
    EXPECT_EQ(Controls::hxEdit(*f)->text(), QStringLiteral("-2"));
}

} // namespace
