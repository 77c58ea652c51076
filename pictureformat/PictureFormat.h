#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the program and its picture decoder know about template picture files without opening them. The format
// follows the file name's extension, as the picture dialog offers them: JPEG (.jpg, .jpeg), PNG (.png),
// bitmap (.bmp), icon (.ico), enhanced metafile (.emf) and Windows metafile (.wmf). A file whose content
// does not match its extension is refused. The content itself is only ever decoded by the
// picture decoder, in a process of its own (PictureDecoder).
class PictureFormat {
public:
    static bool isSupportedSuffix(const QString& suffix);
    // The Qt image format of a raster picture's extension ("jpeg", "png", "bmp", "ico"); empty for
    // metafiles and anything else.
    static QByteArray rasterFormat(const QString& suffix);
    static bool isMetafileSuffix(const QString& suffix);
    // Throws AppError with the user's text of why `path` plainly cannot be a picture (missing,
    // not a file, an extension of no supported format); returns when it is worth decoding.
    static void precheck(const QString& path);
    // The file-type list of the picture dialog: all pictures first, then one entry per format.
    static QStringList dialogFilters();
};
