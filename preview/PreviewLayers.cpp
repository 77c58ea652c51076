#include "preview/PreviewLayers.h"

#include "kinds/KindForm.h"
#include "kinds/TemplatePicture.h"
#include "preview/PreviewPage.h"

#include <QPainter>

PrinterTarget::Layer PreviewLayers::picture(const KindForm& form, const QRect& pictureRect,
                                            const QMargins& margins) {
    const TemplatePicture* picture = form.picture();
    const QRectF target = QRectF(pictureRect).translated(margins.left(), margins.top());
    return [picture, target](QPainter& painter) { picture->paint(painter, target); };
}

PrinterTarget::Layer PreviewLayers::frameAndMarks(const PreviewPage& page, const QSize& paper,
                                                  const QMargins& margins) {
    return [&page, paper, margins](QPainter& painter) {
        painter.save();
        const QRect sheet(QPoint(0, 0), paper);
        const QRect printable = sheet.marginsRemoved(margins);
        QPen frame(QColor(70, 110, 200));
        frame.setCosmetic(true);
        frame.setStyle(Qt::DashLine);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(printable.adjusted(0, 0, -1, -1));

        // A mark stays at least a millimetre thick, so that a text just off the paper still shows.
        const int mm = qMax(1, painter.device()->logicalDpiX() * 10 / 254);
        QPen red(QColor(220, 30, 30));
        red.setCosmetic(true);
        red.setWidth(2);
        for (int i : page.outside) {
            const PageRecorder::Text& t = page.texts[i];
            QFont font(t.face);
            font.setPointSize(t.points > 0 ? t.points : 1);
            painter.setFont(font);
            const QFontMetrics fm = painter.fontMetrics();
            QRect box(t.x + margins.left(), t.y + margins.top(), qMax(mm, fm.horizontalAdvance(t.text)),
                      qMax(mm, fm.height()));
            // Off the paper: the part of the paper's edge the text lies beyond.
            box.setLeft(qBound(0, box.left(), paper.width() - mm));
            box.setTop(qBound(0, box.top(), paper.height() - mm));
            box.setRight(qBound(box.left() + mm, box.right(), paper.width() - 1));
            box.setBottom(qBound(box.top() + mm, box.bottom(), paper.height() - 1));
            painter.setPen(red);
            painter.setBrush(QColor(220, 30, 30, 50));
            painter.drawRect(box);
        }
        painter.restore();
    };
}
