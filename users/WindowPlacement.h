#pragma once

class QWidget;

namespace WindowPlacement {

// Moves a window, frame included, to the middle of the available part of its screen (the primary
// screen before it has one of its own). Called when it is shown: its frame is known only then.
void centreOnScreen(QWidget* window);

} // namespace WindowPlacement
