#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Loads a template picture. The format follows the file name's extension, as the picture dialog
// offers them: JPEG (.jpg, .jpeg), bitmap (.bmp), icon (.ico), enhanced metafile (.emf) and
// Windows metafile (.wmf). A file whose content does not match its extension is refused.
class PictureLoader {
public:
    struct Result {
        QImage image;  // null on failure
        QString error; // the user's text of the problem on failure
        bool ok() const { return !image.isNull(); }
    };

    // `metafileSize`: the size a metafile is drawn at (the stretched picture controls pass theirs
    // so that the drawing stays sharp); an invalid size draws it at its own size. Raster pictures
    // always come at their own size.
    static Result load(const QString& path, QSize metafileSize = {});

    static bool isSupportedSuffix(const QString& suffix);
    // The file-type list of the picture dialog: all pictures first, then one entry per format.
    static QStringList dialogFilters();
};
