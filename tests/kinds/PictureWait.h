#pragma once

#include "kinds/PictureDecoder.h"

#include <QImage>
#include <QString>

// Decodes one picture through the decoder process and waits for the answer, as a form would.
struct DecodeOutcome {
    bool answered = false;
    QImage image;    // null when refused
    QString problem; // the user's text when refused
    bool ok() const { return !image.isNull(); }
};

DecodeOutcome decodeAndWait(const QString& path, QSize box, PictureDecoder::Fit fit, int timeoutMs = 30000);
