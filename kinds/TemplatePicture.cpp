#include "kinds/TemplatePicture.h"

#include "page/PicturePaint.h"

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
    PicturePaint::paint(painter, m_image, m_stretch, size(), target);
}
