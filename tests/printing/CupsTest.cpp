// The print run on the system's default printer through the real printing system: a CUPS
// scheduler of the test's own (its configuration, spool and socket in a temporary folder, so a
// scheduler already running on the machine is neither used nor disturbed) with a cups-pdf queue
// as its default, and the same program with no queue at all.

#include "CupsServer.h"
#include "FormControls.h"
#include "PrintFixture.h"
#include "PrivateCups.h"
#include "databound/FieldEdit.h"
#include "printing/PrintRun.h"
#include "printing/PrinterTarget.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

#include <csignal>
#include <dlfcn.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Where cups-pdf puts the PDFs of the jobs of this process's user: the "Out" of its
// configuration (the queue's own file first), with ${HOME} and ${USER} of that user.
QString cupsPdfOut(const QString& queue) {
    QString out = QStringLiteral("/var/spool/cups-pdf/${USER}");
    for (const QString& name : {QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(queue),
                                QStringLiteral("/etc/cups/cups-pdf.conf")}) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        static const QRegularExpression outLine(QStringLiteral("^\\s*Out\\s+(\\S.*?)\\s*$"),
                                                QRegularExpression::MultilineOption);
        const auto m = outLine.match(QString::fromLocal8Bit(f.readAll()));
        if (m.hasMatch())
            out = m.captured(1);
        break;
    }
    const passwd* pw = ::getpwuid(::getuid());
    if (pw) {
        out.replace(QStringLiteral("${HOME}"), QString::fromLocal8Bit(pw->pw_dir));
        out.replace(QStringLiteral("${USER}"), QString::fromLocal8Bit(pw->pw_name));
    }
    return out;
}

// The share of dark pixels on the first page of a PDF, rendered small and grey.
double ink(const QString& pdf, const QString& folder) {
    QProcess p;
    const QString prefix = folder + QStringLiteral("/page");
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), pdf, prefix});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    const QImage page(prefix + QStringLiteral(".pgm"));
    if (page.isNull())
        return -1;
    qint64 dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    return double(dark) / (double(page.width()) * page.height());
}

// The fixture's print output is the default printer: the queue the private scheduler offers.
class CupsTest : public PrintFixture {};

} // namespace

TEST_F(CupsTest, WithoutAQueueTheRunStopsBeforeStoringOrPrintingAnything) {
    QTemporaryDir nobody;
    CupsServer server(nobody.filePath(QStringLiteral("cups.sock"))); // no scheduler listens there
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());

    KindForm& f = form(4);
    fill(f);
    setTemplateRow(4, 4, 5, QStringLiteral("纵向"));
    Controls::hxEdit(f)->setText(QStringLiteral("7"));
    Controls::zxEdit(f)->setText(QStringLiteral("-8"));
    Controls::portraitRadio(f)->setChecked(true);

    EXPECT_EQ(errorOf([&] { PrintRun::print(f.page(), output, store->storing(f)); }),
              QStringLiteral("不能初始化打印机！"));
    EXPECT_EQ(templateRow(4), (QVariantList{4, 5, QStringLiteral("纵向")}));
    EXPECT_FALSE(QFile::exists(install.file(QStringLiteral("Kdini/支票.ini"))));
}

TEST_F(CupsTest, ChequeOnTheDefaultQueueComesOutAsOnePage) {
    PrivateCups cups;
    const QString failure = cups.start();
    ASSERT_TRUE(failure.isEmpty()) << "cannot start a CUPS scheduler with a cups-pdf queue (needs root and "
                                      "the packages cups and printer-driver-cups-pdf): "
                                   << failure.toStdString();
    CupsServer server(cups.socket());
    ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), QStringLiteral("PDF"));

    const QString outPath = cupsPdfOut(QStringLiteral("PDF"));
    const bool outExisted = QDir(outPath).exists();
    const QString jobFiles = QStringLiteral("*job_%1.pdf").arg(cups.firstJob());

    KindForm& f = form(4);
    fill(f);
    Controls::crossingCheck(f)->setChecked(true);
    Controls::landscapeRadio(f)->setChecked(true);
    PrintRun::print(f.page(), output, store->storing(f));

    // The job was handed over when the run returned; wait until the scheduler has done with it.
    QString pending;
    QDeadlineTimer deadline(60000);
    do {
        QThread::msleep(200);
        ASSERT_EQ(cups.run({QStringLiteral("lpstat"), QStringLiteral("-o")}, &pending), QString());
    } while (!pending.trimmed().isEmpty() && !deadline.hasExpired());
    ASSERT_TRUE(pending.trimmed().isEmpty())
        << "the job did not finish within 60 s: " << pending.toStdString() << cups.log().toStdString();

    QString completed;
    ASSERT_EQ(cups.run({QStringLiteral("lpstat"), QStringLiteral("-W"), QStringLiteral("completed"),
                        QStringLiteral("-o")},
                       &completed),
              QString());
    EXPECT_EQ(completed.trimmed().split(QLatin1Char('\n')).size(), 1) << completed.toStdString();

    const QDir out(outPath);
    const QStringList produced = out.entryList({jobFiles}, QDir::Files);
    ASSERT_EQ(produced.size(), 1) << "no PDF " << jobFiles.toStdString() << " in " << outPath.toStdString()
                                  << "\n"
                                  << cups.log().toStdString();
    const QString pdf = out.filePath(produced.first());
    // The PDF is the test's own: it goes, and so does the folder cups-pdf made for it.
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(pdf);
        if (!outExisted)
            QDir().rmdir(outPath);
    });

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString infoText = QString::fromLocal8Bit(info.readAllStandardOutput());
    EXPECT_TRUE(infoText.contains(
        QRegularExpression(QStringLiteral("^Pages:\\s+1$"), QRegularExpression::MultilineOption)))
        << infoText.toStdString();
    // The page carries the cheque's texts: some ink, far from a filled page.
    QTemporaryDir render;
    const double share = ink(pdf, render.path());
    EXPECT_GT(share, 0.0);
    EXPECT_LT(share, 0.2);
}

namespace {

// The dark part of the first page of a PDF rendered at 10 pixels a millimetre, in millimetres
// from the page's top-left corner as the page is seen with its texts upright.
struct Ink {
    QRectF box;
    QSizeF page;
};
std::optional<Ink> inkOf(const QString& pdf, const QString& folder, bool landscape) {
    QProcess p;
    const QString prefix = folder + QStringLiteral("/ink");
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), pdf, prefix});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return std::nullopt;
    const QImage page(prefix + QStringLiteral(".pgm"));
    if (page.isNull())
        return std::nullopt;
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return std::nullopt;
    const double px = 0.1; // millimetres a pixel
    QRectF box(QPointF(left * px, top * px), QPointF((right + 1) * px, (bottom + 1) * px));
    QSizeF size(page.width() * px, page.height() * px);
    // The printing system puts a landscape page on the upright sheet turned a quarter
    // counter-clockwise: the page's left edge is the sheet's bottom edge.
    if (landscape && size.width() < size.height()) {
        box = QRectF(QPointF(size.height() - box.bottom(), box.left()),
                     QPointF(size.height() - box.top(), box.right()));
        size.transpose();
    }
    return Ink{box, size};
}

} // namespace

// A text printed through a real queue lands at its millimetres measured from the paper's edges:
// the device origin is the corner of the area the queue can print on (its PPD's imageable area),
// horizontally plus two average character widths, and vertically the distance of that area from
// the top edge is taken off again. Checked on a queue that can print the whole sheet and on one
// with unprintable margins of 12 pt left, 15 pt top, 10 pt right and 20 pt bottom, upright and on
// its side.
TEST_F(CupsTest, TextLandsAtItsMillimetresFromThePapersEdges) {
    struct Queue {
        const char* name;
        const char* imageableArea;       // none: the driver's own, the whole sheet
        double left, top, right, bottom; // unprintable margins of the upright sheet, points
    } queues[] = {{"whole sheet", nullptr, 0, 0, 0, 0}, {"margins", "12 20 585 827", 12, 15, 10, 20}};
    const double ptToMm = 25.4 / 72.0;

    for (const Queue& q : queues) {
        PrivateCups cups;
        const QString failure =
            cups.start(q.imageableArea ? QString::fromLatin1(q.imageableArea) : QString());
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        CupsServer server(cups.socket());
        const QString outPath = cupsPdfOut(QStringLiteral("PDF"));
        const bool outExisted = QDir(outPath).exists();

        KindForm& f = form(1);
        FieldEdit* e1 = f.edit("e1");
        e1->setText(QStringLiteral("HH"));
        Controls::hxEdit(f)->setText(QStringLiteral("2"));
        Controls::zxEdit(f)->setText(QStringLiteral("3"));

        int job = cups.firstJob();
        for (bool landscape : {false, true}) {
            SCOPED_TRACE(std::string(q.name) + (landscape ? ", landscape" : ", upright"));
            (landscape ? Controls::landscapeRadio(f) : Controls::portraitRadio(f))
                ->setChecked(true); // 横向 prints upright
            PrintRun::print(f.page(), output, store->storing(f));
            ASSERT_EQ(cups.waitUntilIdle(), QString()) << cups.log().toStdString();
            const QStringList produced = QDir(outPath).entryList({QStringLiteral("*job_%1.pdf").arg(job++)});
            ASSERT_EQ(produced.size(), 1) << cups.log().toStdString();
            const QString pdf = QDir(outPath).filePath(produced.first());
            const auto cleanUp = qScopeGuard([&] {
                QFile::remove(pdf);
                if (!outExisted)
                    QDir().rmdir(outPath);
            });
            QTemporaryDir render;
            const std::optional<Ink> ink = inkOf(pdf, render.path(), landscape);
            ASSERT_TRUE(ink.has_value()) << "nothing printed";
            EXPECT_EQ(ink->page.width() > ink->page.height(), landscape);

            // The unprintable margins of the page as it lies: a landscape page is the sheet turned
            // counter-clockwise, so its left margin is the sheet's bottom one and its top the left.
            const double marginLeft = (landscape ? q.bottom : q.left) * ptToMm;

            // The glyphs' own metrics at the printer's 1200 dpi: where the ink of "HH" begins
            // relative to the text's top-left corner, and the font's average character width.
            QPrinter metrics(QPrinter::HighResolution);
            metrics.setOutputFormat(QPrinter::PdfFormat);
            QFont font(e1->font().family());
            font.setPointSize(qRound(e1->font().pixelSize() * 72.0 / 96.0));
            const QFontMetricsF fm(font, &metrics);
            const double deviceToMm = 25.4 / metrics.resolution();
            const QRectF glyphs = fm.tightBoundingRect(QStringLiteral("HH"));
            const double average = QFontMetrics(font, &metrics).averageCharWidth();

            const double wantLeft =
                marginLeft + e1->x() / 3.78 + 2 + (2 * average + glyphs.left()) * deviceToMm;
            const double wantTop = e1->y() / 3.78 + 3 + (fm.ascent() + glyphs.top()) * deviceToMm;
            EXPECT_NEAR(ink->box.left(), wantLeft, 0.5);
            EXPECT_NEAR(ink->box.top(), wantTop, 0.5);
        }
    }
}

// A queue an administrator took out of service (rejecting jobs) or stopped gives no page: the run
// says so, naming the queue, before it stores anything; once the queue is back, the printer is
// usable again without restarting the program.
TEST_F(CupsTest, AQueueThatTakesNoJobsStopsTheRunBeforeItStoresAnything) {
    PrivateCups cups;
    const QString failure = cups.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    CupsServer server(cups.socket());

    const struct {
        const char* name;
        const char* off;
        const char* on;
        QString error;
    } cases[] = {
        {"rejecting", "cupsreject", "cupsaccept", QStringLiteral("打印机“PDF”当前不接受打印任务")},
        {"stopped", "cupsdisable", "cupsenable", QStringLiteral("打印机“PDF”已停止，当前不能打印")},
    };
    KindForm& f = form(4);
    fill(f);
    setTemplateRow(4, 4, 5, QStringLiteral("纵向"));
    Controls::hxEdit(f)->setText(QStringLiteral("7"));
    Controls::portraitRadio(f)->setChecked(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(cups.run({QString::fromLatin1(c.off), QStringLiteral("PDF")}), QString());

        EXPECT_EQ(errorOf([&] { PrintRun::print(f.page(), output, store->storing(f)); }), c.error);
        EXPECT_EQ(templateRow(4), (QVariantList{4, 5, QStringLiteral("纵向")}));
        EXPECT_FALSE(QFile::exists(install.file(QStringLiteral("Kdini/支票.ini"))));
        QString jobs;
        ASSERT_EQ(cups.run({QStringLiteral("lpstat"), QStringLiteral("-W"), QStringLiteral("all"),
                            QStringLiteral("-o")},
                           &jobs),
                  QString());
        EXPECT_EQ(jobs.trimmed(), QString());

        ASSERT_EQ(cups.run({QString::fromLatin1(c.on), QStringLiteral("PDF")}), QString());
        EXPECT_EQ(errorOf([] { PrinterTarget::defaultPrinter(); }), QStringLiteral("<no error>"));
    }
}

// A queue that stops taking jobs between the check and the page (the administrator was quicker):
// the page is not reported as printed.
TEST_F(CupsTest, APageTheQueueDidNotTakeIsReportedNamingTheQueue) {
    PrivateCups cups;
    const QString failure = cups.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    CupsServer server(cups.socket());

    KindForm& f = form(4);
    fill(f);
    const std::unique_ptr<PrinterTarget> target = PrinterTarget::defaultPrinter();
    ASSERT_EQ(cups.run({QStringLiteral("cupsreject"), QStringLiteral("PDF")}), QString());

    const QString error = errorOf([&] { PrintRun::print(f.page(), *target, store->storing(f)); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("打印机“PDF”没有收到打印任务"))) << error.toStdString();
    QString jobs;
    ASSERT_EQ(cups.run({QStringLiteral("lpstat"), QStringLiteral("-W"), QStringLiteral("all"),
                        QStringLiteral("-o")},
                       &jobs),
              QString());
    EXPECT_EQ(jobs.trimmed(), QString());
}
