/*
 * Draws a picture control's image into a target rectangle, either stretched or unscaled and
 * clipped, and leaves the painter's state as it found it.
 */
#include "page/PicturePaint.h"

#include <QPainter>

void PicturePaint::paint(QPainter& painter, const QImage& image, bool stretch, const QSize& control,
                         const QRectF& target) {
    if (image.isNull() || control.width() <= 0 || control.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (stretch) {
        painter.drawImage(target, image);
    } else {
        // Unscaled: one image pixel to one control pixel, clipped at the control's edges.
        const QRect shown = image.rect().intersected(QRect(QPoint(0, 0), control));
        // These scale control pixels to target units. For example, a 100-pixel-wide control drawn
        // 50 wide gives sx 0.5, so 80 shown image pixels take 40 units.
        const double sx = target.width() / control.width(), sy = target.height() / control.height();
        painter.drawImage(QRectF(target.topLeft(), QSizeF(shown.width() * sx, shown.height() * sy)), image,
                          shown);
    }
    painter.restore();
}
