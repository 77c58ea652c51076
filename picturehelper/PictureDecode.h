#pragma once

#include "PictureProtocol.h"

#include <QImage>
#include <QSize>
#include <QString>

// Decodes one picture file in the decoder process: raster pictures through Qt's image readers,
// metafiles through their converters to SVG and Qt's SVG renderer. Never more pixels than the
// box holds come out, and a large scan is scaled while it is read, so that an A3 page at 600 dpi
// needs no more memory than the form shows.
class PictureDecode {
public:
    struct Outcome {
        PictureProtocol::Status status = PictureProtocol::Status::Damaged;
        QImage image; // for Ok
        QString text; // the user's text of the problem otherwise
    };

    static Outcome run(const QString& path, PictureProtocol::Fit fit, QSize box);
};
