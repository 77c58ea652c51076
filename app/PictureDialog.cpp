#include "app/PictureDialog.h"

#include "kinds/PictureDecoder.h"
#include "pictureformat/PictureFormat.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace {
constexpr int PreviewSide = 220;
}

PictureDialog::PictureDialog(QWidget* parent)
    : QFileDialog(parent), m_preview(new QLabel(this)), m_decoder(new PictureDecoder(this)) {
    setObjectName(QStringLiteral("opjpg"));
    // Qt's own dialog: the desktop's native one has no room for a preview.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters(PictureFormat::dialogFilters());

    m_preview->setObjectName(QStringLiteral("opjpgPreview"));
    m_preview->setFixedSize(PreviewSide, PreviewSide);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_preview, 1, grid->columnCount(), grid->rowCount() - 1, 1);
    connect(this, &QFileDialog::currentChanged, this, &PictureDialog::showPreview);
    // Browsing a folder of hostile files costs the dialog nothing but a "无法预览".
    connect(m_decoder, &PictureDecoder::decoded, this, [this](const QString&, const QImage& image) {
        m_preview->setPixmap(QPixmap::fromImage(image));
        emit previewSettled();
    });
    connect(m_decoder, &PictureDecoder::refused, this, [this] {
        m_preview->setText(QStringLiteral("无法预览"));
        emit previewSettled();
    });
    setWindowTitle(QStringLiteral("更换单据图片"));
    resize(820, 460); // room for the file list beside the preview
}

void PictureDialog::showPreview(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || !PictureFormat::isSupportedSuffix(info.suffix())) {
        m_decoder->cancel();
        m_preview->clear();
        return;
    }
    m_preview->setText(QStringLiteral("正在载入…"));
    // Scaled to fit the preview keeping the picture's proportions.
    m_decoder->start(path, m_preview->size(), PictureDecoder::Fit::Within);
}
