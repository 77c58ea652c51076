/*
 * Starts one PictureDecoder request and spins the event loop until it emits decoded or refused, or
 * the timeout passes, gathering the image or the problem text into one outcome.
 */
#include "PictureWait.h"

#include <QTest>

DecodeOutcome decodeAndWait(const QString& path, QSize box, PictureDecoder::Fit fit, int timeoutMs) {
    DecodeOutcome out;
    PictureDecoder decoder;
    QObject::connect(&decoder, &PictureDecoder::decoded, [&](const QString&, const QImage& image) {
        out.answered = true;
        out.image = image;
    });
    QObject::connect(&decoder, &PictureDecoder::refused, [&](const QString&, const QString& problem) {
        out.answered = true;
        out.problem = problem;
    });
    decoder.start(path, box, fit);
    // qWaitFor returns false on timeout, so answered then stays false even though neither signal
    // came.
    out.answered = QTest::qWaitFor([&] { return out.answered; }, timeoutMs);
    return out;
}
