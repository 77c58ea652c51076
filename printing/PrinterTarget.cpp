#include "printing/PrinterTarget.h"

#include "common/AppError.h"
#include "printing/CupsQueue.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinterInfo>

namespace {
QString noPrinter() {
    return QStringLiteral("不能初始化打印机！");
}

AppError cannotCreate(const QPrinter& printer) {
    return AppError(QStringLiteral("无法创建文件“%1”。").arg(printer.outputFileName()));
}
} // namespace

std::unique_ptr<PrinterTarget> PrinterTarget::defaultPrinter() {
    // Without a usable queue a native QPrinter quietly turns into a PDF printer without a file
    // and painting on it fails, so the printer is checked before the run stores anything.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull() || info.printerName().isEmpty())
        throw AppError(noPrinter());
    std::unique_ptr<PrinterTarget> target(new PrinterTarget(info));
    const QPrinter& p = target->m_printer;
    if (!p.isValid() || p.outputFormat() != QPrinter::NativeFormat || p.printerName().isEmpty() ||
        p.resolution() <= 0)
        throw AppError(noPrinter());
    // Qt does not tell a queue that rejects jobs from one that takes them: the page would vanish.
    CupsQueue(p.printerName()).checkAcceptsJobs();
    return target;
}

std::unique_ptr<PrinterTarget> PrinterTarget::pdfFile(const QString& path) {
    std::unique_ptr<PrinterTarget> target(new PrinterTarget());
    target->m_printer.setOutputFormat(QPrinter::PdfFormat);
    target->m_printer.setOutputFileName(path);
    return target;
}

std::unique_ptr<PrinterTarget> PrinterTarget::previewPaper(bool* found) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull() && !info.printerName().isEmpty()) {
        std::unique_ptr<PrinterTarget> target(new PrinterTarget(info));
        const QPrinter& p = target->m_printer;
        if (p.isValid() && p.outputFormat() == QPrinter::NativeFormat && p.resolution() > 0) {
            *found = true;
            return target;
        }
    }
    *found = false;
    std::unique_ptr<PrinterTarget> target(new PrinterTarget());
    target->m_printer.setOutputFormat(QPrinter::PdfFormat);
    target->m_printer.setPageSize(QPageSize(QPageSize::A4));
    return target;
}

// The painter works on the whole sheet, and the device origin is placed at the corner of the
// printer's own printable area by hand (hardwareMargins): Qt's page rectangle is not that area,
// since with a queue that declares no unprintable margins Qt keeps a default margin of 10 pt
// (which moved every text 3.5 mm right of its place), and on a landscape page it keeps the
// margins of the upright sheet.
PrinterTarget::PrinterTarget(const QPrinterInfo& info) : m_printer(info, QPrinter::HighResolution) {
    m_printer.setFullPage(true);
}

PrinterTarget::PrinterTarget() : m_printer(QPrinter::HighResolution) {
    m_printer.setFullPage(true);
}

QMargins PrinterTarget::hardwareMargins() const {
    // A PDF file has no unprintable margins.
    if (m_printer.outputFormat() == QPrinter::PdfFormat)
        return {};
    // The queue's imageable area is given for the upright sheet; on a landscape page the sheet is
    // turned a quarter counter-clockwise, so its bottom margin is the page's left one.
    QPageLayout upright = m_printer.pageLayout();
    upright.setOrientation(QPageLayout::Portrait);
    upright.setUnits(QPageLayout::Point);
    QMarginsF m = upright.minimumMargins();
    if (m_printer.pageLayout().orientation() == QPageLayout::Landscape)
        m = QMarginsF(m.bottom(), m.left(), m.top(), m.right());
    const double perPoint = m_printer.resolution() / 72.0;
    return QMargins(qRound(m.left() * perPoint), qRound(m.top() * perPoint), qRound(m.right() * perPoint),
                    qRound(m.bottom() * perPoint));
}

PrinterTarget::~PrinterTarget() {
    // A streamed document never ended is no document.
    if (m_streamPainter)
        abortDocument();
}

int PrinterTarget::logPixelsX() const {
    return m_printer.logicalDpiX();
}

int PrinterTarget::logPixelsY() const {
    return m_printer.logicalDpiY();
}

int PrinterTarget::physicalOffsetY() const {
    return hardwareMargins().top();
}

QSize PrinterTarget::paperSize() const {
    return m_printer.paperRect(QPrinter::DevicePixel).size().toSize();
}

void PrinterTarget::setLayers(Layer under, Layer over) {
    m_under = std::move(under);
    m_over = std::move(over);
}

int PrinterTarget::paperHeight() const {
    return qRound(m_printer.paperRect(QPrinter::DevicePixel).height());
}

void PrinterTarget::setOrientation(QPageLayout::Orientation orientation) {
    // Only the orientation: the paper size stays whatever the printer has.
    m_printer.setPageOrientation(orientation);
}

void PrinterTarget::setFont(const QString& face, int points) {
    // Name and size only: style, weight and colour stay at their defaults.
    QFont font(face);
    font.setPointSize(points > 0 ? points : 1);
    m_font = font;
}

int PrinterTarget::averageCharWidth() const {
    return QFontMetrics(m_font, const_cast<QPrinter*>(&m_printer)).averageCharWidth();
}

QSize PrinterTarget::textSize(const QString& text) const {
    const QFontMetrics fm(m_font, const_cast<QPrinter*>(&m_printer));
    return {fm.horizontalAdvance(text), fm.height()};
}

void PrinterTarget::drawText(int x, int y, const QString& text) {
    if (m_open && !text.isEmpty())
        m_pages.last().append({m_font, x, y, text});
}

void PrinterTarget::beginDocument(const QString& title) {
    m_printer.setDocName(title);
    m_pages = {{}};
    m_cancelled = false;
    m_open = true;
}

void PrinterTarget::newPage() {
    if (!m_open)
        return;
    if (m_streaming)
        paintStreamedPage();
    else
        m_pages.append(QVector<Text>());
}

void PrinterTarget::setStreaming(bool streaming) {
    // Only a file can be taken back once painting has begun: it is removed.
    m_streaming = streaming && m_printer.outputFormat() == QPrinter::PdfFormat;
}

void PrinterTarget::paintStreamedPage() {
    if (!m_streamPainter) {
        m_streamPainter = std::make_unique<QPainter>();
        if (!m_streamPainter->begin(&m_printer)) {
            m_streamPainter.reset();
            m_pages.clear();
            m_open = false;
            throw cannotCreate(m_printer);
        }
    } else {
        m_printer.newPage();
    }
    paintPage(*m_streamPainter, 0);
    m_pages = {{}};
}

void PrinterTarget::setPageProgress(PageProgress progress) {
    m_progress = std::move(progress);
}

bool PrinterTarget::canCancelPainting() const {
    return m_printer.outputFormat() == QPrinter::PdfFormat;
}

void PrinterTarget::endDocument() {
    if (!m_open)
        return;
    m_open = false;
    // Qt hands the page to the queue without saying whether the queue took it: the queue's jobs
    // before and after tell.
    if (m_streaming) {
        // The pages before the last one are painted already.
        paintStreamedPage();
        m_streamPainter->end();
        m_streamPainter.reset();
        m_pages.clear();
        return;
    }
    const bool toQueue = m_printer.outputFormat() == QPrinter::NativeFormat;
    const CupsQueue queue(m_printer.printerName());
    const int newestBefore = toQueue ? queue.newestJob() : -1;
    QPainter painter;
    if (!painter.begin(&m_printer)) {
        m_pages.clear();
        if (m_printer.outputFormat() == QPrinter::PdfFormat)
            throw cannotCreate(m_printer);
        throw AppError(noPrinter());
    }
    const int total = int(m_pages.size());
    for (int i = 0; i < total; ++i) {
        if (i > 0)
            m_printer.newPage();
        paintPage(painter, i);
        // A PDF file is only ours until it is finished: a cancelled one is removed. A queue's job
        // cannot be taken back once its pages are painted, so it is finished.
        if (m_progress && !m_progress(i + 1, total) && canCancelPainting()) {
            painter.end();
            QFile::remove(m_printer.outputFileName());
            m_pages.clear();
            m_cancelled = true;
            return;
        }
    }
    m_pages.clear();
    painter.end();
    if (toQueue)
        queue.checkJobCreatedAfter(newestBefore);
}

void PrinterTarget::keepPage() {
    m_open = false;
}

int PrinterTarget::pageCount() const {
    return int(m_pages.size());
}

void PrinterTarget::paintPage(QPainter& painter, int page) const {
    if (page < 0 || page >= m_pages.size())
        return;
    painter.save();
    if (m_under)
        m_under(painter, page);
    // Device (0, 0) is the printable area's top-left corner; QPainter places text by its
    // baseline, so the font's ascent is added to put the text's top at the given point.
    const QMargins margins = hardwareMargins();
    painter.translate(margins.left(), margins.top());
    QFont current;
    int ascent = 0;
    bool first = true;
    for (const Text& t : m_pages[page]) {
        if (first || !(t.font == current)) {
            current = t.font;
            painter.setFont(current);
            ascent = painter.fontMetrics().ascent();
            first = false;
        }
        painter.drawText(QPoint(t.x, t.y + ascent), t.text);
    }
    painter.restore();
    if (m_over)
        m_over(painter, page);
}

void PrinterTarget::abortDocument() {
    m_open = false;
    m_pages.clear();
    if (m_streamPainter) {
        m_streamPainter->end();
        m_streamPainter.reset();
        QFile::remove(m_printer.outputFileName());
    }
}
