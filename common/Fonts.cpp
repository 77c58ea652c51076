/*
 * Builds the forms' fonts from a face and a pixel height, and converts between points and pixels
 * at a fixed 96 pixels per inch, rounding to the nearest whole value.
 */
#include "common/Fonts.h"

#include <QStringList>
#include <cmath>

void Fonts::installSubstitutions() {
    const QStringList cjk{QStringLiteral("AR PL UMing CN")};
    for (const char* face : {"宋体", "新宋体", "SimSun", "NSimSun"})
        QFont::insertSubstitutions(QString::fromUtf8(face), cjk);
}

QFont Fonts::pixelFont(const QString& face, int pixelHeight) {
    QFont f(face);
    f.setPixelSize(pixelHeight);
    return f;
}

int Fonts::pointsToPixels(int points) {
    // Example: 12 points give 12 * 96 / 72 = 16 pixels; 10 points give 13.33, which rounds to 13.
    return int(std::lround(points * 96.0 / 72.0));
}

int Fonts::pixelsToPoints(int pixels) {
    return int(std::lround(pixels * 72.0 / 96.0));
}

int Fonts::pixelHeight(const QFont& font) {
    // A font set in points reports a pixel size of -1, so it falls through to the point
    // conversion.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return int(std::lround(font.pointSizeF() * 96.0 / 72.0));
}
