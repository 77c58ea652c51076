#pragma once

#include <QFont>
#include <QString>

namespace Fonts {
// Maps the Windows Song faces the forms were laid out with onto the installed CJK face.
void installSubstitutions();
// A font given by face and pixel height, as the controls of the forms are.
QFont pixelFont(const QString& face, int pixelHeight);

// The faces and heights the windows are laid out with: the forms, their tool panels and the main
// window in 宋体 15 pixels high, the cheque's edits 13, the search bars 13, the layout hint 12;
// the login and the account dialog in 新宋体 15.
inline QString formFace() {
    return QStringLiteral("宋体");
}
inline QString dialogFace() {
    return QStringLiteral("新宋体");
}
constexpr int kWindowPx = 15;
constexpr int kChequeEditPx = 13;
constexpr int kSearchPx = 13;
constexpr int kHintPx = 12;
inline QFont formFont(int pixelHeight = kWindowPx) {
    return pixelFont(formFace(), pixelHeight);
}
inline QFont dialogFont() {
    return pixelFont(dialogFace(), kWindowPx);
}
// Points <-> pixels at the fixed 96 pixels per inch of the canvases.
int pointsToPixels(int points);
int pixelsToPoints(int pixels);
// A font's height in screen pixels: its pixel size, or its points at 96 pixels per inch.
int pixelHeight(const QFont& font);
} // namespace Fonts
