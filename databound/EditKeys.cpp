/*
 * Decides whether a key press or an input-method event may change an edit control's text. It leans
 * toward yes, so that a bound control can start the edit of its row before the change lands.
 */
#include "databound/EditKeys.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>

namespace EditKeys {

bool changesText(const QKeyEvent* e, bool multiLine) {
    static const QKeySequence::StandardKey editing[] = {
        QKeySequence::Paste,
        QKeySequence::Cut,
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::Delete,
        QKeySequence::Backspace,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine,
    };
    // The platform's standard bindings are checked first, so that paste or undo counts whatever
    // keys they are mapped to.
    for (auto k : editing)
        if (e->matches(k))
            return true;
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return inserts a line only in a multi-line control.
        return multiLine;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    // Any other Control or Meta chord is a shortcut, not typing.
    if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = e->text();
    // A press counts when its first character is printable; a key that produces no text does not.
    return !text.isEmpty() && text.at(0).isPrint();
}

bool changesText(const QInputMethodEvent* e) {
    // Preedit text counts as well, since a composition already shows in the control before it is
    // committed.
    return !e->commitString().isEmpty() || !e->preeditString().isEmpty() || e->replacementLength() > 0;
}

} // namespace EditKeys
