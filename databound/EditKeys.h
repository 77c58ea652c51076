#pragma once

class QKeyEvent;
class QInputMethodEvent;

// Which key presses and input-method events may change the text of an edit control, so that a
// bound control can start the edit of its row before the change lands.
namespace EditKeys {

bool changesText(const QKeyEvent* e, bool multiLine);
bool changesText(const QInputMethodEvent* e);

} // namespace EditKeys
