/*
 * Classifies picture files by extension alone, ignoring case. Four raster suffixes map to Qt
 * format names and two to metafiles, and precheck refuses a path before any decoding when it is
 * missing, is not a file, or has no supported suffix.
 */
#include "pictureformat/PictureFormat.h"

#include "common/AppError.h"

#include <QFileInfo>

QByteArray PictureFormat::rasterFormat(const QString& suffix) {
    const QString s = suffix.toLower();
    if (s == QLatin1String("jpg") || s == QLatin1String("jpeg"))
        return "jpeg";
    if (s == QLatin1String("png"))
        return "png";
    if (s == QLatin1String("bmp"))
        return "bmp";
    if (s == QLatin1String("ico"))
        return "ico";
    // Metafiles and unknown suffixes both give an empty name; isSupportedSuffix tells them apart
    // by also asking isMetafileSuffix.
    return {};
}

bool PictureFormat::isMetafileSuffix(const QString& suffix) {
    const QString s = suffix.toLower();
    return s == QLatin1String("emf") || s == QLatin1String("wmf");
}

bool PictureFormat::isSupportedSuffix(const QString& suffix) {
    return !rasterFormat(suffix).isEmpty() || isMetafileSuffix(suffix);
}

void PictureFormat::precheck(const QString& path) {
    const QFileInfo info(path);
    // Existence is checked first so that a missing file is reported as missing rather than as not
    // a file.
    if (!info.exists())
        throw AppError(QStringLiteral("文件不存在"));
    if (!info.isFile())
        throw AppError(QStringLiteral("不是文件"));
    if (!isSupportedSuffix(info.suffix()))
        throw AppError(QStringLiteral("不支持的图片格式“.%1”").arg(info.suffix()));
}

QStringList PictureFormat::dialogFilters() {
    return {
        QStringLiteral("所有图片 (*.jpg *.jpeg *.png *.bmp *.ico *.emf *.wmf)"),
        QStringLiteral("JPEG 图片 (*.jpg *.jpeg)"),
        QStringLiteral("PNG 图片 (*.png)"),
        QStringLiteral("位图 (*.bmp)"),
        QStringLiteral("图标 (*.ico)"),
        QStringLiteral("增强型图元文件 (*.emf)"),
        QStringLiteral("图元文件 (*.wmf)"),
    };
}
