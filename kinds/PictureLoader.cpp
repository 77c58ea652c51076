/*
 * Checks the file, then picks a decoder by extension: raster formats go through QImageReader held
 * to the extension's format, and metafiles are converted to SVG by Metafile and then rendered.
 * Every failure comes back as a Result with a null image and a user-facing text.
 */
#include "PictureLoader.h"

#include "Metafile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// A metafile's own size comes from its header; a damaged or hostile one could ask for any size.
constexpr int maxSide = 8192;

// Expects a lowercased extension. An empty result means the extension is not a raster format: it
// is a metafile or unsupported.
QByteArray rasterFormat(const QString& suffix) {
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "jpeg";
    if (suffix == QLatin1String("bmp"))
        return "bmp";
    if (suffix == QLatin1String("ico"))
        return "ico";
    return {};
}

PictureLoader::Result failure(const QString& problem) {
    return {QImage(), problem};
}

QString unreadable() {
    return QStringLiteral("文件已损坏或不是该格式的图片");
}

PictureLoader::Result renderSvg(const QByteArray& svg, QSize size) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return failure(unreadable());
    if (!size.isValid() || size.isEmpty())
        size = renderer.defaultSize();
    if (size.isEmpty())
        return failure(unreadable());
    // Only an oversized side is shrunk, keeping the proportions. For example, 20000×10000 becomes
    // 8192×4096.
    if (size.width() > maxSide || size.height() > maxSide)
        size.scale(maxSide, maxSide, Qt::KeepAspectRatio);
    // Scaling a thin drawing can round a side to 0: 20000×1 scales to 8192×0, and expandedTo turns
    // that into 8192×1.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white); // paper where the metafile draws nothing
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
    p.end();
    return {image, QString()};
}

} // namespace

// Lowercases first, so "JPG" and "Emf" count.
bool PictureLoader::isSupportedSuffix(const QString& suffix) {
    const QString s = suffix.toLower();
    return !rasterFormat(s).isEmpty() || s == QLatin1String("emf") || s == QLatin1String("wmf");
}

QStringList PictureLoader::dialogFilters() {
    return {
        QStringLiteral("所有图片 (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)"),
        QStringLiteral("JPEG 图片 (*.jpg *.jpeg)"),
        QStringLiteral("位图 (*.bmp)"),
        QStringLiteral("图标 (*.ico)"),
        QStringLiteral("增强型图元文件 (*.emf)"),
        QStringLiteral("图元文件 (*.wmf)"),
    };
}

PictureLoader::Result PictureLoader::load(const QString& path, QSize metafileSize) {
    const QFileInfo info(path);
    if (!info.exists())
        return failure(QStringLiteral("文件不存在"));
    if (!info.isFile())
        return failure(QStringLiteral("不是文件"));
    const QString suffix = info.suffix().toLower();
    // The check uses the lowercased extension, but the message quotes it as written in the file
    // name.
    if (!isSupportedSuffix(suffix))
        return failure(QStringLiteral("不支持的图片格式“.%1”").arg(info.suffix()));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("文件无法读取（%1）").arg(file.errorString()));

    const QByteArray format = rasterFormat(suffix);
    if (!format.isEmpty()) {
        QImageReader reader(&file, format);
        // Decoding is held to the extension's format, so a file whose content is another format
        // fails here instead of being read.
        reader.setDecideFormatFromContent(false);
        QImage image = reader.read();
        if (image.isNull())
            return failure(unreadable());
        return {image, QString()};
    }

    // Only emf or wmf get this far, so the conditional's other branch is wmf.
    const QByteArray data = file.readAll();
    QString problem;
    const auto svg = suffix == QLatin1String("emf") ? Metafile::emfToSvg(data, &problem)
                                                    : Metafile::wmfToSvg(data, &problem);
    if (!svg)
        return failure(problem);
    return renderSvg(*svg, metafileSize);
}
