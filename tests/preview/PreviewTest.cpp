// The print preview and the PDF export: the texts stand where the print run puts them, the
// picture lies under them at the print's scale, and texts off the printable area are named.

#include "CupsServer.h"
#include "FormControls.h"
#include "PdfWords.h"
#include "PrintFixture.h"
#include "PrivateCups.h"
#include "RecordingTarget.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"
#include "kinds/TemplatePicture.h"
#include "preview/CalibrationSheet.h"
#include "preview/PdfExport.h"
#include "preview/PreviewDialog.h"
#include "preview/PreviewPage.h"
#include "printing/PrintRun.h"
#include "printing/PrinterTarget.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

namespace {

// Half a millimetre, in PDF points.
constexpr double tolerance = 0.5 * 72.0 / 25.4;

class PreviewTest : public PrintFixture {
protected:
    // A picture of the control's size with something on every part of it.
    static void showPicture(KindForm& f) {
        QImage image(f.picture()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.drawRect(image.rect().adjusted(2, 2, -3, -3));
        p.drawLine(image.rect().topLeft(), image.rect().bottomRight());
        p.end();
        f.picture()->setImage(image);
    }
};

// The integer lines of `pdfimages -list`, one per image, as width, height, x-ppi, y-ppi.
QVector<QVector<double>> imagesOf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdfimages failed on " << pdf.toStdString();
        return {};
    }
    QVector<QVector<double>> out;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList c = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
        if (c.size() >= 14 && c[0].toInt() > 0 && c[2] == QStringLiteral("image"))
            out.append({c[3].toDouble(), c[4].toDouble(), c[12].toDouble(), c[13].toDouble()});
    }
    return out;
}

TEST_F(PreviewTest, PlacesEveryTextWhereThePrintRunDoes) {
    struct Case {
        int kind;
        const char* hx;
        const char* zx;
        bool portrait;
    };
    for (const Case& c : {Case{1, "3", "-2", true}, Case{3, "0", "4", false}, Case{4, "5", "7", false}}) {
        SCOPED_TRACE(c.kind);
        KindForm& f = form(c.kind);
        fill(f);
        if (Controls::crossingCheck(f))
            Controls::crossingCheck(f)->setChecked(true);
        Controls::hxEdit(f)->setText(QString::fromLatin1(c.hx));
        Controls::zxEdit(f)->setText(QString::fromLatin1(c.zx));
        (c.portrait ? Controls::portraitRadio(f) : Controls::landscapeRadio(f))->setChecked(true);

        RecordingTarget previewed, printed;
        const PreviewPage page = PreviewPage::build(f, previewed);
        PrintRun::print(f.page(), printed, store->storing(f));

        ASSERT_EQ(page.texts.size(), printed.texts.size());
        ASSERT_EQ(previewed.texts.size(), printed.texts.size());
        for (int i = 0; i < page.texts.size(); ++i) {
            const PageRecorder::Text& a = page.texts[i];
            const RecordingTarget::Text& b = printed.texts[i];
            EXPECT_EQ(a.text, b.text) << i;
            EXPECT_EQ(QPoint(a.x, a.y), QPoint(b.x, b.y)) << a.field.toStdString();
            EXPECT_EQ(a.face, b.face) << a.field.toStdString();
            EXPECT_EQ(a.points, b.points) << a.field.toStdString();
        }
        EXPECT_EQ(previewed.orientations, printed.orientations);
        EXPECT_EQ(previewed.ended, 0); // the caller ends or keeps the preview's page

        // Each text is named after its control; the cheque's crossing marks after the marker.
        EXPECT_EQ(page.texts.first().field, f.def().printOrder.first());
        if (c.kind == 4) {
            int marks = 0;
            for (const PageRecorder::Text& t : page.texts)
                marks += t.field == QStringLiteral("hl") && t.text == QStringLiteral("/");
            EXPECT_EQ(marks, 5);
        }

        // The picture's corners land where the offsets put the canvas's corners.
        const QRect canvas = f.picture()->geometry();
        const double dx = QString::fromLatin1(c.hx).toDouble(), dy = QString::fromLatin1(c.zx).toDouble();
        auto devX = [&](int px) { return std::lround((px / 3.78 + dx) * 600 / 25.4); };
        auto devY = [&](int px) { return std::lround((px / 3.78 + dy) * 600 / 25.4) - 100; };
        EXPECT_NEAR(page.pictureRect.left(), devX(canvas.left()), 1);
        EXPECT_NEAR(page.pictureRect.top(), devY(canvas.top()), 1);
        EXPECT_NEAR(page.pictureRect.right() + 1, devX(canvas.right() + 1), 1);
        EXPECT_NEAR(page.pictureRect.bottom() + 1, devY(canvas.bottom() + 1), 1);
    }
}

// The calibration sheet names each field as the preview does: by its caption on the form with the
// field's name in brackets, or by the bare name where the form has no caption.
TEST_F(PreviewTest, CalibrationSheetNamesFieldsByTheirCaption) {
    KindForm& f = form(4);
    fill(f);
    Controls::landscapeRadio(f)->setChecked(true);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    const std::unique_ptr<PrinterTarget> target = PrinterTarget::pdfFile(pdf);
    CalibrationSheet::print(f.page(), *target);
    const QVector<Page> pages = readWords(pdf);
    ASSERT_EQ(pages.size(), 1);
    QStringList words;
    for (const Word& w : pages[0].words)
        words << w.text;
    for (const char* label : {"出票日期(z18)", "小写金额(z22)", "大写金额(x1)", "存根出票全称(z1)", "z19"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(label))) << label;
    EXPECT_FALSE(words.contains(QStringLiteral("z18")));
}

// An exported PDF is called by the form's caption and the document's 编号, inside (its title) and
// in the name the export suggests, and the export starts in the folder of the last one.
TEST_F(PreviewTest, ExportedPdfIsNamedByTheFormsCaptionAndNumber) {
    const QString caption = Catalogue::kind(1).formCaption;
    struct Case {
        QStringList numbers;
        const char* title;
        const char* file;
    };
    for (const Case& c :
         {Case{{"17"}, "进出口申报单 编号 17", "进出口申报单-编号17.pdf"},
          Case{{"17", "20", "23"}, "进出口申报单 编号 17 至 23", "进出口申报单-编号17至23.pdf"},
          Case{{""}, "进出口申报单", "进出口申报单.pdf"}}) {
        EXPECT_EQ(PdfExport::title(caption, c.numbers), QString::fromUtf8(c.title));
        EXPECT_EQ(QFileInfo(PdfExport::suggestedPath(caption, c.numbers)).fileName(),
                  QString::fromUtf8(c.file));
    }

    KindForm& f = form(1);
    fill(f);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    PreviewDocuments one;
    one.numbers = {QStringLiteral("17")};
    QPrinter pdfPrinter(QPrinter::HighResolution);
    ASSERT_TRUE(PdfExport::write(f, pdf, pdfPrinter.pageLayout().pageSize(), false, one));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    static const QRegularExpression titleLine(QStringLiteral("^Title:\\s*(.*)$"),
                                              QRegularExpression::MultilineOption);
    EXPECT_EQ(titleLine.match(infoText).captured(1).trimmed(), QStringLiteral("进出口申报单 编号 17"))
        << infoText.toStdString();

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("archive")));
    prompter.saveAnswer = dir.filePath(QStringLiteral("archive/first"));
    EXPECT_EQ(PdfExport::chooseFile(caption, {QStringLiteral("17")}),
              dir.filePath(QStringLiteral("archive/first.pdf")));
    EXPECT_EQ(PdfExport::suggestedPath(caption, {QStringLiteral("18")}),
              dir.filePath(QStringLiteral("archive/进出口申报单-编号18.pdf")));
}

TEST_F(PreviewTest, PdfExportHoldsThePrintRunsTextsAndThePictureOnlyWhenAsked) {
    KindForm& f = form(1);
    fill(f);
    Controls::hxEdit(f)->setText(QStringLiteral("4"));
    Controls::zxEdit(f)->setText(QStringLiteral("-3"));
    showPicture(f);
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    output.setPdfFile(printed);
    PrintRun::print(f.page(), output, store->storing(f));
    const QVector<Page> want = readWords(printed);
    ASSERT_EQ(want.size(), 1);
    ASSERT_GT(want.first().words.size(), 20);
    QPrinter pdfPrinter(QPrinter::HighResolution);
    pdfPrinter.setOutputFormat(QPrinter::PdfFormat);

    for (bool withPicture : {false, true}) {
        SCOPED_TRACE(withPicture);
        const QString exported = dir.filePath(withPicture ? "with.pdf" : "without.pdf");
        ASSERT_TRUE(PdfExport::write(f, exported, pdfPrinter.pageLayout().pageSize(), withPicture, {}));
        const QVector<Page> got = readWords(exported);
        ASSERT_EQ(got.size(), 1);
        EXPECT_NEAR(got.first().width, want.first().width, 1);
        EXPECT_NEAR(got.first().height, want.first().height, 1);
        ASSERT_EQ(got.first().words.size(), want.first().words.size());
        for (const Word& w : want.first().words) {
            double best = 1e9;
            for (const Word& g : got.first().words)
                if (g.text == w.text)
                    best = std::min(best, std::hypot(g.x - w.x, g.y - w.y));
            EXPECT_LE(best, tolerance) << w.text.toStdString();
        }

        const auto images = imagesOf(exported);
        if (!withPicture) {
            EXPECT_TRUE(images.isEmpty());
            continue;
        }
        ASSERT_EQ(images.size(), 1);
        // The picture spans the control's size at the print's 3.78 pixels per millimetre.
        const QSize control = f.picture()->size();
        EXPECT_NEAR(images[0][0] / images[0][2] * 25.4, control.width() / 3.78, 0.5);
        EXPECT_NEAR(images[0][1] / images[0][3] * 25.4, control.height() / 3.78, 0.5);
    }
}

// Without a printer the preview shows A4. Moved 60 mm left, the cheque's stub texts start off the
// paper; a long text in the body runs past the paper's right edge, another past the right edge of
// its box: each is named by its caption on the form, with the field's name in brackets.
TEST_F(PreviewTest, WithoutAPrinterShowsA4AndNamesEveryTextThatWillNotFit) {
    QTemporaryDir nobody;
    CupsServer server(nobody.filePath(QStringLiteral("cups.sock"))); // no scheduler listens there
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());
    KindForm& f = form(4);
    fill(f);
    f.edit(QStringLiteral("z18"))->setText(QStringLiteral("二〇二六年十二月二十日星期日"));
    f.edit(QStringLiteral("z23"))->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ"));
    Controls::portraitRadio(f)->setChecked(true);
    Controls::hxEdit(f)->setText(QStringLiteral("-60"));
    EXPECT_EQ(Catalogue::fieldLabel(f.def(), QStringLiteral("z18")), QStringLiteral("出票日期(z18)"));
    EXPECT_EQ(Catalogue::fieldLabel(f.def(), QStringLiteral("z1")), QStringLiteral("存根出票全称(z1)"));
    EXPECT_EQ(Catalogue::fieldLabel(Catalogue::kind(1), QStringLiteral("e1")), QStringLiteral("e1"));

    bool printed = false;
    PreviewDocuments single;
    single.print = [&] {
        printed = true;
        PrintRun::print(f.page(), output, store->storing(f));
    };
    PreviewDialog dialog(f, single);
    ASSERT_TRUE(dialog.build());
    EXPECT_FALSE(dialog.printerFound());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打印预览 - 支票打印"));

    // A4 upright: 210 × 297 mm.
    const QPrinter& paper = dialog.paper().printer();
    const double perMm = paper.resolution() / 25.4;
    EXPECT_NEAR(dialog.paper().paperSize().width() / perMm, 210, 0.5);
    EXPECT_NEAR(dialog.paper().paperSize().height() / perMm, 297, 0.5);

    // A text starts 60 mm left of its control's place plus two average character widths of its
    // font and is as long as its font's advance. Off the paper: it starts left of the sheet or
    // ends right of its 210 mm. Past its box: it ends right of the control's right edge, 60 mm
    // left of its place.
    QStringList off, pastBox;
    for (const QString& name : f.def().printOrder) {
        auto* edit = qobject_cast<QLineEdit*>(f.field(name));
        if (!edit || edit->text().isEmpty())
            continue;
        QFont font(edit->font().family());
        font.setPointSize(qRound(edit->font().pixelSize() * 72.0 / 96));
        const QFontMetricsF fm(font, const_cast<QPrinter*>(&paper));
        const double start = edit->x() / 3.78 - 60 +
                             2 * QFontMetrics(font, const_cast<QPrinter*>(&paper)).averageCharWidth() / perMm;
        const double end = start + fm.horizontalAdvance(edit->text()) / perMm;
        if (start < 0 || end > 210)
            off << name;
        else if (end > (edit->x() + edit->width()) / 3.78 - 60)
            pastBox << name;
    }
    ASSERT_TRUE(off.contains(QStringLiteral("z1")) && off.contains(QStringLiteral("z23")));
    ASSERT_TRUE(pastBox.contains(QStringLiteral("z18")));
    EXPECT_EQ(dialog.page().outsideFields, off);
    EXPECT_EQ(dialog.page().pastBoxFields, pastBox);
    auto labels = [&](const QStringList& names) {
        QStringList out;
        for (const QString& n : names)
            out << Catalogue::fieldLabel(f.def(), n);
        return out.join(QStringLiteral(", "));
    };
    EXPECT_EQ(dialog.statusText(),
              QStringLiteral(
                  "未找到打印机，按 A4 纸预览；%1 个字段超出可打印区域：%2；%3 个字段的文字超出格子右边：%4")
                  .arg(off.size())
                  .arg(labels(off))
                  .arg(pastBox.size())
                  .arg(labels(pastBox)));
    // In red, to be read before a cheque is spent.
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("previewStatus"))
                    ->styleSheet()
                    .contains(QStringLiteral("#c00")));

    // 打印 prints as the form tab does: without a printer it fails and the preview stays open.
    EXPECT_EQ(errorOf([&] { dialog.printAndClose(); }), QStringLiteral("不能初始化打印机！"));
    EXPECT_TRUE(printed);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// A cheque whose stub was torn off, with the 横向 -60 the check box advises: the preview shows no
// stub field and warns of none; the PDF export holds the body's fields only.
TEST_F(PreviewTest, WithoutTheStubItsFieldsAreNeitherPreviewedNorExported) {
    QTemporaryDir nobody;
    CupsServer server(nobody.filePath(QStringLiteral("cups.sock"))); // A4 without a printer
    KindForm& f = form(4);
    fill(f);
    Controls::portraitRadio(f)->setChecked(true);
    Controls::hxEdit(f)->setText(QStringLiteral("-60"));
    Controls::noStubCheck(f)->setChecked(true);
    QStringList body{QStringLiteral("x1")};
    for (int i = 17; i <= 24; ++i)
        body << QStringLiteral("z%1").arg(i);

    PreviewDocuments single;
    PreviewDialog dialog(f, single);
    ASSERT_TRUE(dialog.build());
    QStringList shown;
    for (const PageRecorder::Text& t : dialog.page().texts)
        if (!t.text.isEmpty() && !shown.contains(t.field) && t.field != QStringLiteral("hl"))
            shown << t.field;
    EXPECT_EQ(shown, body);
    EXPECT_TRUE(dialog.page().outsideFields.isEmpty()) << dialog.statusText().toStdString();

    // Exported at no offset on a sheet wide enough for the whole cheque, where the stub's fields
    // would lie on the page.
    Controls::hxEdit(f)->setText(QStringLiteral("0"));
    Controls::landscapeRadio(f)->setChecked(true);
    const QString pdf = nobody.filePath(QStringLiteral("cheque.pdf"));
    QPrinter a4(QPrinter::HighResolution);
    a4.setOutputFormat(QPrinter::PdfFormat);
    ASSERT_TRUE(PdfExport::write(f, pdf, a4.pageLayout().pageSize(), false, single));
    const QVector<Page> pages = readWords(pdf);
    ASSERT_EQ(pages.size(), 1);
    QStringList words;
    for (const Word& w : pages[0].words)
        words << w.text;
    for (int i = 1; i <= 24; ++i)
        EXPECT_EQ(words.contains(QStringLiteral("Z%1").arg(i)), i > 16) << i;
}

// On a queue whose printer cannot print the sheet's edges the preview shows that queue's paper
// and frames its printable area; a text that would start in the top margin or end in the right or
// bottom one (12 pt left, 15 pt top, 10 pt right, 20 pt bottom here) is named, though it lies on
// the paper.
TEST_F(PreviewTest, OnAQueueWithMarginsTextsInTheMarginAreNamed) {
    PrivateCups cups;
    const QString failure = cups.start(QStringLiteral("12 20 585 827"));
    ASSERT_TRUE(failure.isEmpty()) << "cannot start a CUPS scheduler with a cups-pdf queue (needs root and "
                                      "the packages cups and printer-driver-cups-pdf): "
                                   << failure.toStdString();
    CupsServer server(cups.socket());
    ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), QStringLiteral("PDF"));

    KindForm& f = form(1);
    fill(f);
    for (const QString& name : f.def().printOrder)
        if (FieldMemo* memo = f.memo(name))
            memo->clear(); // the one-line fields are measured here
    Controls::portraitRadio(f)->setChecked(true);
    Controls::zxEdit(f)->setText(QStringLiteral("-2"));
    PreviewDialog dialog(f, PreviewDocuments{});
    ASSERT_TRUE(dialog.build());
    EXPECT_TRUE(dialog.printerFound());

    const int dpi = dialog.paper().printer().resolution();
    const double perPoint = dpi / 72.0;
    const QMargins m = dialog.paper().hardwareMargins();
    EXPECT_NEAR(m.left(), 12 * perPoint, 1);
    EXPECT_NEAR(m.top(), 15 * perPoint, 1);
    EXPECT_NEAR(m.right(), 10 * perPoint, 1);
    EXPECT_NEAR(m.bottom(), 20 * perPoint, 1);

    // Outside: every filled one-line field whose text, starting 2 mm above its place and two
    // average character widths right of it (its place counted from the printable area's left
    // edge, 12 pt into the paper), as wide and high as its font makes it, comes closer
    // to the paper's top edge than 15 pt, to its right edge than 10 pt or to its bottom edge than
    // 20 pt. Of the others, those that end right of their box run past it.
    const QPrinter& paper = dialog.paper().printer();
    const double mmPerDevice = 25.4 / dpi, pt = 25.4 / 72;
    QStringList outside, pastBox;
    for (const QString& name : f.def().printOrder) {
        auto* edit = qobject_cast<QLineEdit*>(f.field(name));
        if (!edit || edit->text().isEmpty())
            continue;
        QFont font(edit->font().family());
        font.setPointSize(qRound(edit->font().pixelSize() * 72.0 / 96));
        const QFontMetrics fm(font, const_cast<QPrinter*>(&paper));
        const double left = 12 * pt + edit->x() / 3.78 + 2 * fm.averageCharWidth() * mmPerDevice;
        const double top = edit->y() / 3.78 - 2;
        const double right = left + fm.horizontalAdvance(edit->text()) * mmPerDevice;
        const double bottom = top + fm.height() * mmPerDevice;
        if (top < 15 * pt || right > 210 - 10 * pt || bottom > 297 - 20 * pt)
            outside << name;
        else if (right > 12 * pt + (edit->x() + edit->width()) / 3.78)
            pastBox << name;
    }
    ASSERT_TRUE(outside.contains(QStringLiteral("e1")));  // near the top edge
    ASSERT_TRUE(outside.contains(QStringLiteral("e21"))); // near the bottom edge
    EXPECT_EQ(dialog.page().outsideFields, outside);
    EXPECT_EQ(dialog.page().pastBoxFields, pastBox);
    QString status = QStringLiteral("打印机：PDF，A4；%1 个字段超出可打印区域：%2")
                         .arg(outside.size())
                         .arg(outside.join(QStringLiteral(", ")));
    if (!pastBox.isEmpty())
        status += QStringLiteral("；%1 个字段的文字超出格子右边：%2")
                      .arg(pastBox.size())
                      .arg(pastBox.join(QStringLiteral(", ")));
    EXPECT_EQ(dialog.statusText(), status);
}

} // namespace
