#pragma once

#include "printing/PrintTarget.h"

#include <QFont>
#include <QMargins>
#include <QPrinter>
#include <QVector>
#include <functional>
#include <memory>

class QPainter;
class QPrinterInfo;

// The print target of the program: a high-resolution QPrinter on the system's default queue, or
// writing a PDF file. The texts of a document are kept until it ends and only then painted, so
// that an aborted document never reaches the queue (the printing system offers no way to take
// back a page once painting has begun).
class PrinterTarget : public PrintTarget {
public:
    // The system's default printer. Throws AppError "不能初始化打印机！" when there is no default
    // queue or it cannot be used, and one naming the queue when it rejects jobs or is stopped:
    // checked here, before anything is stored or painted.
    static std::unique_ptr<PrinterTarget> defaultPrinter();
    // A PDF file at `path`, written when the document ends.
    static std::unique_ptr<PrinterTarget> pdfFile(const QString& path);
    // The paper a preview shows: the default queue's as it is (a queue that takes no jobs still
    // has its paper), or a sheet of A4 without unprintable margins when there is no printer;
    // `found` tells which. Nothing is ever sent from it.
    static std::unique_ptr<PrinterTarget> previewPaper(bool* found);

    ~PrinterTarget() override;

    int logPixelsX() const override;
    int logPixelsY() const override;
    int physicalOffsetY() const override;
    int paperHeight() const override;
    void setOrientation(QPageLayout::Orientation orientation) override;
    void setFont(const QString& face, int points) override;
    int averageCharWidth() const override;
    QSize textSize(const QString& text) const override;
    void drawText(int x, int y, const QString& text) override;
    void beginDocument(const QString& title) override;
    void newPage() override;
    void endDocument() override;
    void abortDocument() override;

    QPrinter& printer() { return m_printer; }

    // The unprintable margins of the sheet as it lies for the current orientation, in device
    // units: where the printer's printable area begins.
    QMargins hardwareMargins() const;
    // The whole sheet as it lies for the current orientation, in device units.
    QSize paperSize() const;

    // What is painted with the texts of a page (numbered from 0), under and over them, in
    // device units from the sheet's top-left corner. A printer for paper leaves both empty.
    using Layer = std::function<void(QPainter&, int page)>;
    void setLayers(Layer under, Layer over);

    // Called by endDocument after each page is painted, with the pages done and their number;
    // returning false cancels a PDF file (it is removed). A queue's job is always finished.
    using PageProgress = std::function<bool(int done, int total)>;
    void setPageProgress(PageProgress progress);
    bool canCancelPainting() const;
    // The last endDocument was cancelled: nothing was written.
    bool wasCancelled() const { return m_cancelled; }

    // A PDF file of many pages is painted page by page as the pages are finished, so that memory
    // does not grow with the number of pages; an aborted one is removed. Ignored for a queue,
    // whose pages wait for the end of the document. Not with layers that need all the pages.
    void setStreaming(bool streaming);

    // Ends the document and keeps its pages instead of sending them, to be painted by paintPage.
    void keepPage();
    int pageCount() const;
    // Paints kept page `page` with its layers on `painter`, begun on printer().
    void paintPage(QPainter& painter, int page) const;

private:
    explicit PrinterTarget(const QPrinterInfo& info);
    PrinterTarget();

    struct Text {
        QFont font;
        int x, y;
        QString text;
    };

    QPrinter m_printer;
    QFont m_font;
    void paintStreamedPage();

    QVector<QVector<Text>> m_pages;
    bool m_streaming = false;
    std::unique_ptr<QPainter> m_streamPainter;
    Layer m_under, m_over;
    PageProgress m_progress;
    bool m_open = false;
    bool m_cancelled = false;
};
