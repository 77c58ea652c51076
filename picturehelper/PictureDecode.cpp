#include "picturehelper/PictureDecode.h"

#include "pictureformat/PictureFormat.h"
#include "picturehelper/Metafile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

using PictureProtocol::Fit;
using PictureProtocol::Status;

namespace {

// A metafile's own size comes from its header; a damaged or hostile one could ask for any size.
constexpr int maxSide = 8192;

[[noreturn]] void refuse(Status status, const QString& text) {
    throw PictureDecode::Refused(status, text);
}

QString unreadable() {
    return QStringLiteral("文件已损坏或不是该格式的图片");
}

QString tooLarge(QSize size) {
    return QStringLiteral("图片太大（%1×%2 像素）").arg(size.width()).arg(size.height());
}

// The formats the program takes back; anything else is converted here, where it is cheap.
QImage transportable(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_Grayscale8:
        return image;
    default:
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
    }
}

QImage decodeRaster(QFile& file, const QByteArray& format, Fit fit, QSize box) {
    QImageReader reader(&file, format);
    reader.setDecideFormatFromContent(false);
    const QSize own = reader.size(); // from the header, before any pixel is decoded
    if (own.isValid()) {
        if (own.isEmpty())
            refuse(Status::Damaged, unreadable());
        if (qint64(own.width()) * own.height() > PictureProtocol::maxPixels)
            refuse(Status::TooLarge, tooLarge(own));
        // Scaled or clipped while it is read: JPEG decodes straight at a fraction of its size.
        switch (fit) {
        case Fit::Stretch:
            if (own.width() > box.width() || own.height() > box.height())
                reader.setScaledSize(box); // shown stretched over the box anyway
            break;
        case Fit::Clip:
            if (own.width() > box.width() || own.height() > box.height())
                reader.setClipRect(QRect(QPoint(0, 0), own.boundedTo(box)));
            break;
        case Fit::Within:
            reader.setScaledSize(own.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
            break;
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        // Bitmaps and icons are decoded whole before they are scaled: when the memory limit
        // does not hold the whole picture, that is the reason, not damage.
        if (own.isValid() && format != "jpeg" && QImage(own, QImage::Format_RGB32).isNull())
            refuse(Status::TooLarge, QStringLiteral("图片太大，解码所需的内存超出限制"));
        refuse(Status::Damaged, unreadable());
    }
    // A reader that knew no size beforehand: bring the picture into the box now.
    if (image.width() > box.width() || image.height() > box.height()) {
        if (fit == Fit::Clip)
            image = image.copy(QRect(QPoint(0, 0), image.size().boundedTo(box)));
        else
            image = image.scaled(box, fit == Fit::Within ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    }
    return transportable(image);
}

QImage renderSvg(const QByteArray& svg, Fit fit, QSize box) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        refuse(Status::Damaged, unreadable());
    QSize own = renderer.defaultSize();
    if (own.isEmpty())
        refuse(Status::Damaged, unreadable());
    if (own.width() > maxSide || own.height() > maxSide)
        own.scale(maxSide, maxSide, Qt::KeepAspectRatio);
    own = own.expandedTo(QSize(1, 1));
    // The size the drawing is made at, and the part of it that is kept.
    QSize drawn, kept;
    switch (fit) {
    case Fit::Stretch:
        drawn = kept = box;
        break;
    case Fit::Clip:
        drawn = own;
        kept = own.boundedTo(box);
        break;
    case Fit::Within:
        drawn = kept = own.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        break;
    }
    QImage image(kept, QImage::Format_RGB32);
    image.fill(Qt::white); // paper where the metafile draws nothing
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(drawn)));
    p.end();
    return image;
}

} // namespace

QImage PictureDecode::run(const QString& path, Fit fit, QSize box) {
    if (box.isEmpty())
        refuse(Status::Damaged, unreadable());
    const QString suffix = QFileInfo(path).suffix();
    if (!PictureFormat::isSupportedSuffix(suffix))
        refuse(Status::Damaged, QStringLiteral("不支持的图片格式“.%1”").arg(suffix));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(Status::Unreadable, QStringLiteral("文件无法读取（%1）").arg(file.errorString()));

    const QByteArray format = PictureFormat::rasterFormat(suffix);
    if (!format.isEmpty())
        return decodeRaster(file, format, fit, box);

    const QByteArray data = file.readAll();
    QByteArray svg;
    try {
        svg = suffix.toLower() == QLatin1String("emf") ? Metafile::emfToSvg(data) : Metafile::wmfToSvg(data);
    } catch (const AppError& e) {
        refuse(Status::Damaged, e.text());
    }
    return renderSvg(svg, fit, box);
}
