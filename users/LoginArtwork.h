#pragma once

#include <QPixmap>
#include <QRect>

class QPainter;

// The pictures of the login dialog, drawn by the program itself: a soft background with the
// product name, and the logo beside the login boxes.
namespace LoginArtwork {

void paintBackground(QPainter& p, const QRect& area);
QPixmap logo(int size);

} // namespace LoginArtwork
