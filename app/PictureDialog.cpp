#include "PictureDialog.h"

#include "PictureLoader.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace {
constexpr int PreviewSide = 220;
}

PictureDialog::PictureDialog(QWidget* parent) : QFileDialog(parent), m_preview(new QLabel(this)) {
    setObjectName(QStringLiteral("opjpg"));
    // Qt's own dialog: the desktop's native one has no room for a preview.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters(PictureLoader::dialogFilters());

    m_preview->setObjectName(QStringLiteral("opjpgPreview"));
    m_preview->setFixedSize(PreviewSide, PreviewSide);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_preview, 1, grid->columnCount(), grid->rowCount() - 1, 1);
    connect(this, &QFileDialog::currentChanged, this, &PictureDialog::showPreview);
    setWindowTitle(QStringLiteral("更换单据图片"));
    resize(820, 460); // room for the file list beside the preview
}

void PictureDialog::showPreview(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || !PictureLoader::isSupportedSuffix(info.suffix())) {
        m_preview->clear();
        return;
    }
    const PictureLoader::Result r = PictureLoader::load(path, QSize(PreviewSide, PreviewSide));
    if (!r.ok()) {
        m_preview->setText(QStringLiteral("无法预览"));
        return;
    }
    m_preview->setPixmap(
        QPixmap::fromImage(r.image.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
