#pragma once

#include <QFont>
#include <QString>

namespace Fonts {
// Maps the Windows Song faces the forms were laid out with onto the installed CJK face.
void installSubstitutions();
// A font given by face and pixel height, as the controls of the forms are.
QFont pixelFont(const QString& face, int pixelHeight);
// Points <-> pixels at the fixed 96 pixels per inch of the canvases.
int pointsToPixels(int points);
int pixelsToPoints(int pixels);
} // namespace Fonts
