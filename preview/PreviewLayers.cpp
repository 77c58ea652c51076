#include "preview/PreviewLayers.h"

#include "common/Fonts.h"
#include "page/FormPage.h"
#include "preview/PreviewPage.h"

#include <QPainter>
#include <QSet>

namespace {

// Device units of one millimetre on the painter's device.
double perMm(const QPainter& painter) {
    return painter.device()->logicalDpiX() / 25.4;
}

} // namespace

PrinterTarget::Layer PreviewLayers::picture(const FormPage& shown, const QVector<PreviewPage>& pages,
                                            const QMargins& margins) {
    return [shown, &pages, margins](QPainter& painter, int page) {
        if (page < pages.size())
            shown.paintPicture(painter,
                               QRectF(pages[page].pictureRect).translated(margins.left(), margins.top()));
    };
}

PrinterTarget::Layer PreviewLayers::frameAndMarks(const QVector<PreviewPage>& pages, const QSize& paper,
                                                  const QMargins& margins) {
    return [&pages, paper, margins](QPainter& painter, int pageIndex) {
        if (pageIndex >= pages.size())
            return;
        const PreviewPage& page = pages[pageIndex];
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
        const int mm = qMax(1, qRound(perMm(painter)));
        QPen red(QColor(220, 30, 30));
        red.setCosmetic(true);
        red.setWidth(2);
        for (int i : page.outside + page.pastBox) {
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

PrinterTarget::Layer PreviewLayers::calibration(const Catalogue::KindDef& kind,
                                                const QVector<PreviewPage>& pages, const QSize& paper,
                                                const QMargins& margins) {
    return [&kind, &pages, paper, margins](QPainter& painter, int pageIndex) {
        painter.save();
        const double mm = perMm(painter);
        QPen pen(Qt::black);
        pen.setWidthF(0.15 * mm);
        painter.setPen(pen);
        QFont numbers(Fonts::formFace());
        numbers.setPointSize(7);
        painter.setFont(numbers);
        const QFontMetrics fm = painter.fontMetrics();

        // The rulers start where the printer can print; each tick stands at whole millimetres
        // from the paper's edge.
        const int top = margins.top(), left = margins.left();
        auto length = [&](int k) { return (k % 10 == 0 ? 6 : k % 5 == 0 ? 4 : 2) * mm; };
        for (int k = 1; k * mm < paper.width(); ++k) {
            const double x = k * mm;
            if (x < left)
                continue;
            painter.drawLine(QPointF(x, top), QPointF(x, top + length(k)));
            if (k % 10 == 0) {
                const QString n = QString::number(k);
                painter.drawText(QPointF(x - fm.horizontalAdvance(n) / 2.0, top + 7 * mm + fm.ascent()), n);
            }
        }
        for (int k = 1; k * mm < paper.height(); ++k) {
            const double y = k * mm;
            if (y < top)
                continue;
            painter.drawLine(QPointF(left, y), QPointF(left + length(k), y));
            // The corner keeps the top ruler's 10 only, so that the two do not overlap.
            if (k % 10 == 0 && k > 10)
                painter.drawText(QPointF(left + 7 * mm, y - fm.height() / 2.0 + fm.ascent()),
                                 QString::number(k));
        }

        // The bands the rulers and their numbers take: a label never lies on them.
        const double topBand = top + 7 * mm + fm.height();
        const double leftBand = left + 7 * mm + fm.horizontalAdvance(QStringLiteral("000"));

        // One cross per field, where its first text starts; the label below and right of it, or
        // moved off a ruler it would lie on.
        if (pageIndex < pages.size()) {
            QSet<QString> done;
            for (const PageRecorder::Text& t : pages[pageIndex].texts) {
                if (done.contains(t.field))
                    continue;
                done.insert(t.field);
                const QPointF p(t.x + margins.left(), t.y + margins.top());
                painter.drawLine(p - QPointF(1.5 * mm, 0), p + QPointF(1.5 * mm, 0));
                painter.drawLine(p - QPointF(0, 1.5 * mm), p + QPointF(0, 1.5 * mm));
                const QString label = Catalogue::fieldLabel(kind, t.field);
                QRectF box(p + QPointF(mm, mm), QSizeF(fm.horizontalAdvance(label), fm.height()));
                if (box.top() < topBand)
                    box.moveTop(topBand);
                if (box.left() < leftBand)
                    box.moveLeft(leftBand);
                painter.drawText(box.topLeft() + QPointF(0, fm.ascent()), label);
            }
        }
        painter.restore();
    };
}
