#pragma once

#include "common/AppError.h"
#include "pictureformat/PictureProtocol.h"

#include <QImage>
#include <QSize>
#include <QString>

// Decodes one picture file in the decoder process: raster pictures through Qt's image readers,
// metafiles through their converters to SVG and Qt's SVG renderer. Never more pixels than the
// box holds come out, and a large scan is scaled while it is read, so that an A3 page at 600 dpi
// needs no more memory than the form shows.
class PictureDecode {
public:
    // A picture the decoder will not give: the user's text, and the status the program is told.
    class Refused : public AppError {
    public:
        Refused(PictureProtocol::Status status, const QString& text) : AppError(text), m_status(status) {}
        PictureProtocol::Status status() const { return m_status; }

    private:
        PictureProtocol::Status m_status;
    };

    // The picture, never larger than the box; throws Refused.
    static QImage run(const QString& path, PictureProtocol::Fit fit, QSize box);
};
