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
    if (m_image.isNull())
        return;
    QPainter p(this);
    if (m_stretch) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), m_image);
    } else {
        p.drawImage(QPoint(0, 0), m_image); // unscaled; the widget's edges clip it
    }
}
