#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace PicturePaint {
// Paints `image` as a picture control of size `control` shows it: stretched over the control, or
// unscaled from its top-left corner and clipped at its edges; the control's rectangle drawn as
// `target` (a page of paper in a print preview, at the scale of the paper).
void paint(QPainter& painter, const QImage& image, bool stretch, const QSize& control, const QRectF& target);
} // namespace PicturePaint
