#include "users/LoginArtwork.h"
#include "common/Fonts.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {
const QColor kTeal(0, 128, 128);
const QColor kDeepTeal(0, 84, 96);

// A band of gentle waves along the bottom edge.
void paintWaves(QPainter& p, const QRect& area) {
    const qreal w = area.width();
    const qreal h = area.height();
    for (int i = 0; i < 3; ++i) {
        QPainterPath path;
        const qreal base = h - 22 - i * 14;
        path.moveTo(0, base);
        path.cubicTo(w * 0.3, base - 26 + i * 6, w * 0.6, base + 22 - i * 4, w, base - 10);
        path.lineTo(w, h);
        path.lineTo(0, h);
        path.closeSubpath();
        QColor c = kTeal;
        c.setAlpha(28 + i * 10);
        p.fillPath(path.translated(area.topLeft()), c);
    }
}
} // namespace

namespace LoginArtwork {

void paintBackground(QPainter& p, const QRect& area) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, QColor(244, 251, 251));
    sky.setColorAt(1, QColor(206, 232, 232));
    p.fillRect(area, sky);

    // The title band with the product name.
    const QRect band(area.left(), area.top(), area.width(), 52);
    QLinearGradient bandFill(band.topLeft(), band.topRight());
    bandFill.setColorAt(0, kDeepTeal);
    bandFill.setColorAt(1, QColor(64, 168, 168));
    p.fillRect(band, bandFill);

    QRadialGradient glow(band.right() - 60, band.top() + 10, 90);
    glow.setColorAt(0, QColor(255, 255, 255, 70));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(band, glow);

    QFont title = Fonts::pixelFont(Fonts::dialogFace(), 22);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0, 0, 0, 60));
    p.drawText(band.translated(16 + 1, 1), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("澜捷进出口单据打印软件"));
    p.setPen(Qt::white);
    p.drawText(band.translated(16, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("澜捷进出口单据打印软件"));

    paintWaves(p, area);
    p.restore();
}

QPixmap logo(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    // A rounded tile.
    QLinearGradient tile(0, 0, s, s);
    tile.setColorAt(0, QColor(38, 160, 160));
    tile.setColorAt(1, kDeepTeal);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, s - 4, s - 4), s * 0.18, s * 0.18);

    // A form sheet with a folded corner and its printed lines.
    const QRectF sheet(s * 0.26, s * 0.16, s * 0.48, s * 0.62);
    const qreal fold = s * 0.13;
    QPainterPath paper;
    paper.moveTo(sheet.topLeft());
    paper.lineTo(sheet.right() - fold, sheet.top());
    paper.lineTo(sheet.right(), sheet.top() + fold);
    paper.lineTo(sheet.bottomRight());
    paper.lineTo(sheet.bottomLeft());
    paper.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(paper);
    QPainterPath corner;
    corner.moveTo(sheet.right() - fold, sheet.top());
    corner.lineTo(sheet.right() - fold, sheet.top() + fold);
    corner.lineTo(sheet.right(), sheet.top() + fold);
    corner.closeSubpath();
    p.setBrush(QColor(190, 222, 222));
    p.drawPath(corner);

    p.setPen(QPen(kTeal, qMax(1.0, s * 0.025), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const qreal y = sheet.top() + fold + s * 0.06 + i * s * 0.09;
        const qreal right = sheet.right() - s * 0.07 - (i % 2) * s * 0.1;
        p.drawLine(QPointF(sheet.left() + s * 0.07, y), QPointF(right, y));
    }

    // A wave below the sheet, the maker's sign.
    QPainterPath wave;
    wave.moveTo(s * 0.14, s * 0.86);
    wave.cubicTo(s * 0.32, s * 0.76, s * 0.5, s * 0.94, s * 0.86, s * 0.82);
    p.setPen(QPen(QColor(255, 255, 255, 200), qMax(1.5, s * 0.04), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
    return pm;
}

} // namespace LoginArtwork
