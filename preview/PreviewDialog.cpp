/*
 * Shows the filled form pages in Qt's print preview, with zoom, page stepping, a status line about
 * fields that do not fit, and buttons to print, export a PDF, print a calibration sheet and adjust
 * offsets. build lays the pages out once on the preview paper target and must run before the view
 * shows anything. paintRequested then only repaints the pages the target holds, with the layers
 * updateLayers set. Printing, calibration and adjusting go through callbacks held in m_documents,
 * and after an offset adjustment build runs again so the pages show the moved texts.
 */
#include "preview/PreviewDialog.h"

#include "common/AppError.h"
#include "common/Fonts.h"
#include "page/PageSource.h"
#include "preview/BatchProgress.h"
#include "preview/CalibrationAdjust.h"
#include "preview/PdfExport.h"
#include "preview/PreviewLayers.h"
#include "printing/PrinterTarget.h"

#include <QCheckBox>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

PreviewDialog::PreviewDialog(const PageSource& form, PreviewDocuments documents, QWidget* parent)
    : QDialog(parent), m_form(form), m_kind(*form.page().kind), m_documents(std::move(documents)) {
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowTitle(QStringLiteral("打印预览 - ") + m_kind.formCaption);
    setFont(Fonts::dialogFont());
    setModal(true);
    // Over the whole main window, also where no window manager maximises it.
    if (parent)
        setGeometry(parent->window()->geometry());
    setWindowState(Qt::WindowMaximized);

    // m_printerFound is false when no printer was found; statusText then says the preview is on
    // A4.
    m_paper = PrinterTarget::previewPaper(&m_printerFound);
    m_view = new QPrintPreviewWidget(&m_paper->printer(), this);
    m_view->setObjectName(QStringLiteral("previewView"));
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter;
        // If the painter cannot start on the printer, nothing is painted rather than drawing on an
        // inactive painter.
        if (!painter.begin(printer))
            return;
        // Every page the target holds is painted in order, with newPage between pages but not
        // before the first, so the preview shows exactly pageCount pages.
        for (int i = 0; i < m_paper->pageCount(); ++i) {
            if (i > 0)
                printer->newPage();
            m_paper->paintPage(painter, i);
        }
    });
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &PreviewDialog::updatePageLabel);
    // Without such a child view, neither the Ctrl+wheel zoom nor the label following the scrolling
    // is hooked up.
    if (auto* graphics = m_view->findChild<QGraphicsView*>()) {
        graphics->viewport()->installEventFilter(this);
        connect(graphics->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &PreviewDialog::updatePageLabel);
    }

    // A line of its own, wrapped: every field that will not fit is read, however many there are.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("previewStatus"));
    // Plain text, so a field caption is never read as markup.
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildZoomBar());
    layout->addWidget(m_view, 1);
    layout->addWidget(m_status);
    layout->addWidget(buildButtonRow());
}

PreviewDialog::~PreviewDialog() = default;

bool PreviewDialog::build() {
    // The pages are laid out once, from what the form shows now; painting them again (zoom, the
    // picture switched) reads nothing from the form but the picture.
    BatchProgress progress(QStringLiteral("正在生成预览"), m_documents.count, this);
    // at names the document being built when an AppError comes, as in the PDF export.
    int at = -1;
    std::optional<QVector<PreviewPage>> pages;
    try {
        m_shown = m_form.page();
        pages = PreviewPage::buildPages(m_shown, *m_paper, m_documents.count,
                                        m_form.pagesAfter(m_documents.stepper(progress, at)));
    } catch (const AppError& e) {
        throw m_documents.named(at, e);
    }
    // Building stopped without pages, as for a cancelled batch; nothing shown changes then.
    if (!pages)
        return false;
    m_pages = std::move(*pages);
    m_paper->keepPage();
    // The printable area is the paper less the printer's hardware margins. unfit becomes true when
    // any page has a field outside that area or a text past its box.
    const QSize printable = m_paper->paperSize().shrunkBy(m_paper->hardwareMargins());
    bool unfit = false;
    for (PreviewPage& page : m_pages) {
        page.markUnfit(printable);
        unfit |= !page.outside.isEmpty() || !page.pastBox.isEmpty();
    }
    m_status->setText(statusText());
    // Red, so that it is read before a form is spent.
    m_status->setStyleSheet(unfit ? QStringLiteral("color: #c00;") : QString());
    // The layers are set before updatePreview, so the repaint already has them; fitting and the
    // label then follow the new page count.
    updateLayers();
    m_view->updatePreview();
    m_view->fitInView();
    updatePageLabel();
    return true;
}

QWidget* PreviewDialog::buildZoomBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Each tool button's lambda is connected with m_view as its context, so it is dropped together
    // with the view.
    auto tool = [&](const char* name, const QString& caption, auto slot) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, m_view, slot);
        row->addWidget(b);
        return b;
    };
    tool("fitPage", QStringLiteral("适合页面"), [this] { m_view->fitInView(); });
    tool("fitWidth", QStringLiteral("适合宽度"), [this] { m_view->fitToWidth(); });
    tool("actualSize", QStringLiteral("100%"), [this] { m_view->setZoomFactor(1.0); });
    tool("zoomIn", QStringLiteral("放大"), [this] { m_view->zoomIn(); })->setShortcut(QKeySequence::ZoomIn);
    tool("zoomOut", QStringLiteral("缩小"), [this] {
        m_view->zoomOut();
    })->setShortcut(QKeySequence::ZoomOut);
    row->addSpacing(24);
    m_showPicture = new QCheckBox(QStringLiteral("显示单据图片"), bar);
    m_showPicture->setObjectName(QStringLiteral("showPicture"));
    m_showPicture->setChecked(true);
    // Switching the picture only sets the layers and repaints from the pages already laid out;
    // nothing is read from the form again.
    connect(m_showPicture, &QCheckBox::toggled, this, [this] {
        updateLayers();
        m_view->updatePreview();
    });
    row->addWidget(m_showPicture);
    row->addSpacing(24);
    // Page by page through a batch.
    QToolButton* previous = tool("previousPage", QStringLiteral("上一页"), [this] {
        // The label is refreshed at once rather than waiting for a scroll to move it.
        m_view->setCurrentPage(m_view->currentPage() - 1);
        updatePageLabel();
    });
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    row->addWidget(m_pageLabel);
    QToolButton* next = tool("nextPage", QStringLiteral("下一页"), [this] {
        m_view->setCurrentPage(m_view->currentPage() + 1);
        updatePageLabel();
    });
    previous->setShortcut(QKeySequence::MoveToPreviousPage);
    next->setShortcut(QKeySequence::MoveToNextPage);
    // Page stepping and the page label are shown only for a batch.
    for (QWidget* w :
         {static_cast<QWidget*>(previous), static_cast<QWidget*>(m_pageLabel), static_cast<QWidget*>(next)})
        w->setVisible(m_documents.isBatch());
    row->addStretch(1);
    return bar;
}

QWidget* PreviewDialog::buildButtonRow() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(QString::fromLatin1(name));
        // Without auto default, a focused button does not become the one Enter presses, so Enter
        // cannot print or close by accident.
        b->setAutoDefault(false);
        b->setMinimumSize(84, 30);
        row->addWidget(b);
        return b;
    };
    connect(button("calibrationSheet", QStringLiteral("打印校准页&K")), &QPushButton::clicked, this,
            &PreviewDialog::printCalibration);
    connect(button("calibrationAdjust", QStringLiteral("按校准结果调整&J…")), &QPushButton::clicked, this,
            &PreviewDialog::adjustOffsets);
    row->addSpacing(16);
    connect(button("previewPrint", QStringLiteral("打印&P")), &QPushButton::clicked, this,
            &PreviewDialog::printAndClose);
    row->addSpacing(16);
    m_pdfPicture = new QCheckBox(QStringLiteral("连同单据图片"), bar);
    m_pdfPicture->setObjectName(QStringLiteral("pdfPicture"));
    // Checked by default: the exported PDF includes the form's picture unless the user clears this
    // box.
    m_pdfPicture->setChecked(true);
    m_pdfPicture->setToolTip(QStringLiteral("选中：完整的单据，可存档或发送；不选：只有文字，可在别处套打"));
    row->addWidget(m_pdfPicture);
    connect(button("exportPdf", QStringLiteral("导出&PDF…")), &QPushButton::clicked, this,
            &PreviewDialog::exportPdf);
    row->addSpacing(16);
    connect(button("previewClose", QStringLiteral("关闭&C")), &QPushButton::clicked, this, &QDialog::reject);
    return bar;
}

void PreviewDialog::updateLayers() {
    const QMargins margins = m_paper->hardwareMargins();
    PrinterTarget::Layer under;
    // When the box is unchecked, the layer under the texts stays empty; the frame and marks layer
    // is always drawn over them.
    if (m_showPicture->isChecked())
        under = PreviewLayers::picture(m_shown, m_pages, margins);
    m_paper->setLayers(under, PreviewLayers::frameAndMarks(m_pages, m_paper->paperSize(), margins));
}

void PreviewDialog::updatePageLabel() {
    // The current page and the count as the preview widget keeps them, counted from 1.
    m_pageLabel->setText(QStringLiteral("第 %1 / %2 页").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

QString PreviewDialog::statusText() const {
    QStringList parts;
    if (!m_printerFound)
        parts << QStringLiteral("未找到打印机，按 A4 纸预览");
    else
        parts << QStringLiteral("打印机：%1，%2")
                     .arg(m_paper->printer().printerName(),
                          m_paper->printer().pageLayout().pageSize().name());
    // The fields of one kind of misfit over all pages, each once and by its caption, and the
    // pages of a batch they are on.
    auto misfits = [this](QStringList PreviewPage::*ofPage, const QString& what) {
        QStringList fields;
        QStringList where;
        for (int i = 0; i < m_pages.size(); ++i) {
            for (const QString& f : m_pages[i].*ofPage)
                if (!fields.contains(f))
                    fields << f;
            if (!(m_pages[i].*ofPage).isEmpty() && m_pages.size() > 1)
                where << QString::number(i + 1);
        }
        if (fields.isEmpty())
            return QString();
        QStringList labels;
        for (const QString& f : fields)
            labels << Catalogue::fieldLabel(m_kind, f);
        // what takes the field count as %1 and the joined labels as %2.
        QString text = what.arg(fields.size()).arg(labels.join(QStringLiteral(", ")));
        if (!where.isEmpty())
            text += QStringLiteral("（第 %1 页）").arg(where.join(QStringLiteral(", ")));
        return text;
    };
    for (const QString& text :
         {misfits(&PreviewPage::outsideFields, QStringLiteral("%1 个字段超出可打印区域：%2")),
          misfits(&PreviewPage::pastBoxFields, QStringLiteral("%1 个字段的文字超出格子右边：%2"))})
        if (!text.isEmpty())
            parts << text;
    // The printer line comes first, then each kind of misfit, separated by "；".
    return parts.join(QStringLiteral("；"));
}

void PreviewDialog::printAndClose() {
    // A failure leaves the preview open, its error shown by whoever called.
    m_documents.print();
    accept();
}

QString PreviewDialog::suggestedPdf() const {
    return PdfExport::suggestedPath(m_kind.formCaption, m_documents.numbers);
}

void PreviewDialog::exportPdf() {
    const QString path = PdfExport::chooseFile(m_kind.formCaption, m_documents.numbers);
    if (path.isEmpty())
        return;
    // The PDF takes the page size of the preview printer as it is now.
    if (PdfExport::write(m_form, path, m_paper->printer().pageLayout().pageSize(), m_pdfPicture->isChecked(),
                         m_documents, this))
        PdfExport::reportWritten(path);
}

void PreviewDialog::printCalibration() {
    // Without a printCalibration callback, the button does nothing.
    if (m_documents.printCalibration)
        m_documents.printCalibration();
}

void PreviewDialog::adjustOffsets() {
    CalibrationAdjust dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Without an adjust callback, the values are dropped, but the pages are still built again.
    if (m_documents.adjust)
        m_documents.adjust(dialog.rightBox()->value(), dialog.downBox()->value());
    // The pages show the texts where they now go.
    build();
}

bool PreviewDialog::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl and the wheel zoom, as in every viewer; the wheel alone scrolls.
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Ctrl with the wheel is always consumed, even with no vertical delta, so it never
        // scrolls. Without Ctrl, the event passes on to the view.
        if (wheel->modifiers() & Qt::ControlModifier) {
            if (wheel->angleDelta().y() > 0)
                m_view->zoomIn();
            else if (wheel->angleDelta().y() < 0)
                m_view->zoomOut();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
