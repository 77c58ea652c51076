#include "preview/PreviewDialog.h"

#include "common/AppError.h"
#include "common/Fonts.h"
#include "common/Prompter.h"
#include "kinds/KindForm.h"
#include "preview/PdfExport.h"
#include "preview/PreviewLayers.h"
#include "printing/PrinterTarget.h"

#include <QCheckBox>
#include <QDir>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

PreviewDialog::PreviewDialog(KindForm& form, std::function<void()> print, const QString& documentNumber,
                             QWidget* parent)
    : QDialog(parent), m_form(form), m_print(std::move(print)), m_documentNumber(documentNumber) {
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowTitle(QStringLiteral("打印预览 - ") + form.def().formCaption);
    setFont(Fonts::dialogFont());
    setModal(true);
    // Over the whole main window, also where no window manager maximises it.
    if (parent)
        setGeometry(parent->window()->geometry());
    setWindowState(Qt::WindowMaximized);

    // The page is laid out once, from what the form shows now; painting it again (zoom, the
    // picture switched) reads nothing from the form but the picture.
    m_paper = PrinterTarget::previewPaper(&m_printerFound);
    m_page = PreviewPage::build(form, *m_paper);
    m_paper->keepPage();
    m_page.markOutside(m_paper->paperSize().shrunkBy(m_paper->hardwareMargins()));

    m_view = new QPrintPreviewWidget(&m_paper->printer(), this);
    m_view->setObjectName(QStringLiteral("previewView"));
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter;
        if (painter.begin(printer))
            m_paper->paintPage(painter);
    });
    if (auto* graphics = m_view->findChild<QGraphicsView*>())
        graphics->viewport()->installEventFilter(this);

    m_status = new QLabel(statusText(), this);
    m_status->setObjectName(QStringLiteral("previewStatus"));
    if (!m_page.outside.isEmpty())
        m_status->setStyleSheet(QStringLiteral("color: #c00;"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildZoomBar());
    layout->addWidget(m_view, 1);
    layout->addWidget(buildButtonRow());
    updateLayers();
    m_view->fitInView();
}

PreviewDialog::~PreviewDialog() = default;

QWidget* PreviewDialog::buildZoomBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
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
    connect(m_showPicture, &QCheckBox::toggled, this, [this] {
        updateLayers();
        m_view->updatePreview();
    });
    row->addWidget(m_showPicture);
    row->addStretch(1);
    return bar;
}

QWidget* PreviewDialog::buildButtonRow() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_status, 1);
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumSize(84, 30);
        row->addWidget(b);
        return b;
    };
    connect(button("previewPrint", QStringLiteral("打印&P")), &QPushButton::clicked, this,
            &PreviewDialog::printAndClose);
    row->addSpacing(16);
    m_pdfPicture = new QCheckBox(QStringLiteral("连同单据图片"), bar);
    m_pdfPicture->setObjectName(QStringLiteral("pdfPicture"));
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
    if (m_showPicture->isChecked())
        under = PreviewLayers::picture(m_form, m_page.pictureRect, margins);
    m_paper->setLayers(under, PreviewLayers::frameAndMarks(m_page, m_paper->paperSize(), margins));
}

QString PreviewDialog::statusText() const {
    QStringList parts;
    if (!m_printerFound)
        parts << QStringLiteral("未找到打印机，按 A4 纸预览");
    else
        parts << QStringLiteral("打印机：%1，%2")
                     .arg(m_paper->printer().printerName(),
                          m_paper->printer().pageLayout().pageSize().name());
    if (!m_page.outsideFields.isEmpty())
        parts << QStringLiteral("%1 个字段超出可打印区域：%2")
                     .arg(m_page.outsideFields.size())
                     .arg(m_page.outsideFields.join(QStringLiteral(", ")));
    return parts.join(QStringLiteral("；"));
}

void PreviewDialog::printAndClose() {
    // A failure leaves the preview open, its error shown by whoever called.
    m_print();
    accept();
}

QString PreviewDialog::suggestedPdf() const {
    QString name = m_form.def().templateName;
    if (!m_documentNumber.isEmpty())
        name += QLatin1Char('-') + m_documentNumber;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(name + QStringLiteral(".pdf"));
}

void PreviewDialog::exportPdf() {
    QString path = Prompter::current().chooseSaveFile(QStringLiteral("导出PDF"), suggestedPdf(),
                                                      QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    PdfExport::write(m_form, path, m_paper->printer().pageLayout().pageSize(), m_pdfPicture->isChecked());
    Prompter::current().ask({QStringLiteral("提示信息"),
                             QStringLiteral("已导出：%1").arg(QDir::toNativeSeparators(path)),
                             Prompter::Icon::Information, Prompter::Buttons::Ok});
}

bool PreviewDialog::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl and the wheel zoom, as in every viewer; the wheel alone scrolls.
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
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
