// Draws the built-in pictures of the four blank paper forms: paper, a frame, the form's title
// and a ruled box wherever the catalogue puts a field control, so that every control lands in
// its box. Run once; the pictures are kept in resources/forms.
//
//   drawforms <folder>     writes kind1.jpg .. kind4.jpg into <folder>

#include "catalogue/Catalogue.h"
#include "common/Fonts.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>
#include <cstdio>

using Catalogue::ControlKind;
using Catalogue::FieldDef;
using Catalogue::KindDef;

namespace {

const QColor paper(252, 251, 245);
const QColor ink(40, 40, 40);
const QColor fieldInk(90, 90, 90);

QFont songTi(int pixels, bool bold = false) {
    QFont f = Fonts::formFont(pixels);
    f.setBold(bold);
    return f;
}

// A field control's rectangle on the picture: the stretched pictures are scaled from the
// picture control's size to the image's, the cheque's is drawn at its own size.
QRectF onPicture(const KindDef& def, const QRect& r, const QSizeF& image) {
    const QRectF pic(def.pictureRect);
    const double sx = def.stretchPicture ? image.width() / pic.width() : 1.0;
    const double sy = def.stretchPicture ? image.height() / pic.height() : 1.0;
    return QRectF((r.x() - pic.x()) * sx, (r.y() - pic.y()) * sy, r.width() * sx, r.height() * sy);
}

void drawFieldBoxes(QPainter& p, const KindDef& def, const QSizeF& size) {
    p.setBrush(Qt::NoBrush);
    for (const FieldDef& f : def.fields) {
        if (f.kind == ControlKind::Marker)
            continue;
        const QRectF r = onPicture(def, QRect(f.pos, f.size), size).adjusted(-2, -2, 2, 2);
        p.setPen(QPen(fieldInk, f.kind == ControlKind::Memo ? 1.2 : 1.0));
        p.drawRect(r);
    }
}

void drawTradeForm(QPainter& p, const KindDef& def, const QSize& size) {
    // Double frame of the printed form, around every box and inside the paper's edge.
    QRectF boxes;
    for (const FieldDef& f : def.fields)
        boxes = boxes.united(onPicture(def, QRect(f.pos, f.size), size));
    const QRectF paperEdge = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(3, 3, -3, -3);
    const QRectF inner = boxes.adjusted(-8, -8, 8, 8)
                             .united(QRectF(20, 20, size.width() - 40, size.height() - 40))
                             .intersected(paperEdge.adjusted(4, 4, -4, -4));
    p.setPen(QPen(ink, 0.8));
    p.drawRect(inner);
    p.setPen(QPen(ink, 2.5));
    p.drawRect(inner.adjusted(-4, -4, 4, 4));

    // The title stands in the free space at the top centre; its width is kept clear of the
    // boxes of the top row.
    p.setPen(ink);
    // A sheet on its side takes a larger title.
    const bool onItsSide = size.width() > size.height();
    p.setFont(songTi(onItsSide ? 30 : 24, true));
    const QRectF titleBox(size.width() * 0.22, 26, size.width() * 0.56, 36);
    p.drawText(titleBox, Qt::AlignCenter, def.builtinTitle);
    // The line under the title only where no box comes up to it.
    p.setFont(songTi(13));
    const int subW = p.fontMetrics().horizontalAdvance(def.builtinSubtitle);
    const QRectF subtitle(size.width() / 2.0 - subW / 2.0 - 4, 60, subW + 8, 18);
    bool free = true;
    for (const FieldDef& f : def.fields)
        free =
            free && !subtitle.intersects(onPicture(def, QRect(f.pos, f.size), size).adjusted(-2, -2, 2, 2));
    if (free)
        p.drawText(subtitle, Qt::AlignCenter, def.builtinSubtitle);

    drawFieldBoxes(p, def, size);
}

void drawCheque(QPainter& p, const KindDef& def, const QSize& size) {
    // A pale green security tint, the stub left of the perforation, the body right of it.
    p.fillRect(QRect(QPoint(0, 0), size), QColor(238, 246, 238));
    const int perforation = 228;
    p.setPen(QPen(ink, 2));
    p.drawRect(QRectF(4, 4, size.width() - 8, size.height() - 8));
    p.setPen(QPen(ink, 1, Qt::DashLine));
    p.drawLine(perforation, 6, perforation, size.height() - 6);

    p.setPen(ink);
    p.setFont(songTi(16, true));
    p.drawText(QRectF(10, 20, perforation - 20, 30), Qt::AlignCenter, QStringLiteral("支票存根"));
    p.setFont(songTi(26, true));
    p.drawText(QRectF(perforation + 150, 12, 300, 40), Qt::AlignCenter, def.builtinTitle);

    // Each box carries its caption (the catalogue's, which the program names the field by) in
    // small print: the stub's captions left of its boxes, the body's where there is room.
    p.setFont(songTi(10));
    p.setPen(fieldInk);
    for (const FieldDef& f : def.fields) {
        if (f.kind == ControlKind::Marker || f.caption.isEmpty() || f.pos.x() >= perforation)
            continue;
        if (f.pos.x() > 150)
            continue; // the count column of the stub shares the caption of its row
        const QString caption = QString(f.caption).remove(QStringLiteral("存根"));
        p.drawText(QRectF(8, f.pos.y(), f.pos.x() - 12, f.size.height()), Qt::AlignRight | Qt::AlignVCenter,
                   caption);
    }
    for (const FieldDef& f : def.fields) {
        const QString& caption = f.caption;
        if (f.kind == ControlKind::Marker || f.pos.x() < perforation || caption.isEmpty())
            continue;
        // In the body a caption stands left of its box wherever that space is free.
        const int w = p.fontMetrics().horizontalAdvance(caption) + 4;
        const QRect place(f.pos.x() - w - 4, f.pos.y(), w, f.size.height());
        auto isFree = [&](const QRect& r) {
            bool free = r.left() > perforation + 4 && r.top() > 4;
            for (const FieldDef& other : def.fields)
                free = free && !r.intersects(QRect(other.pos, other.size).adjusted(-3, -3, 3, 3));
            return free;
        };
        // Left of the box, or else above it, or else right of it.
        const QRect above(f.pos.x(), f.pos.y() - 15, w, 13);
        const QRect right(f.pos.x() + f.size.width() + 4, f.pos.y(), w, f.size.height());
        if (isFree(place))
            p.drawText(place, Qt::AlignRight | Qt::AlignVCenter, caption);
        else if (isFree(above))
            p.drawText(above, Qt::AlignLeft | Qt::AlignVCenter, caption);
        else if (isFree(right) && right.right() < size.width() - 6)
            p.drawText(right, Qt::AlignLeft | Qt::AlignVCenter, caption);
    }
    drawFieldBoxes(p, def, size);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Fonts::installSubstitutions();
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawforms <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const KindDef& def : Catalogue::kinds()) {
        const QSize size = def.builtinPictureSize;
        QImage image(size, QImage::Format_RGB32);
        image.fill(paper);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        if (def.cheque)
            drawCheque(p, def, size);
        else
            drawTradeForm(p, def, size);
        p.end();
        const QString file = out.filePath(QStringLiteral("kind%1.jpg").arg(def.number));
        if (!image.save(file, "JPG", 90)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
