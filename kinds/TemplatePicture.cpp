#include "kinds/TemplatePicture.h"

#include <QPainter>

TemplatePicture::TemplatePicture(bool stretch, QWidget* parent) : QWidget(parent), m_stretch(stretch) {
    // Paper shows through where a picture does not reach (a small cheque picture, no picture).
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void TemplatePicture::setImage(const QImage& image) {
    m_image = image;
    update();
}

void TemplatePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, rect());
}

void TemplatePicture::paint(QPainter& painter, const QRectF& target) const {
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_stretch) {
        painter.drawImage(target, m_image);
    } else {
        // Unscaled: one image pixel to one control pixel, clipped at the control's edges.
        const QRect shown = m_image.rect().intersected(QRect(0, 0, width(), height()));
        const double sx = target.width() / width(), sy = target.height() / height();
        painter.drawImage(QRectF(target.topLeft(), QSizeF(shown.width() * sx, shown.height() * sy)), m_image,
                          shown);
    }
    painter.restore();
}
