#include "FieldMemo.h"

#include "EditKeys.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextOption>

FieldMemo::FieldMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setAttribute(Qt::WA_InputMethodEnabled);
    // The lines as wrapped here are the lines printed, so the wrap width must not change with
    // a scroll bar coming and going: lines break at the control's width, no scroll bars.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next field control, as on a paper form.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_userActions > 0)
            m_userChanged = true;
    });
}

// Runs one user action on the control and reports a change of the text it made.
template <typename F> void FieldMemo::userAction(F&& action) {
    const bool outer = m_userActions == 0;
    if (outer)
        m_userChanged = false;
    struct Depth {
        int& n;
        explicit Depth(int& d) : n(d) { ++n; }
        ~Depth() { --n; }
    };
    {
        Depth depth(m_userActions);
        action();
    }
    if (outer && m_userChanged) {
        m_userChanged = false;
        emit userEdited();
    }
}

void FieldMemo::keyPressEvent(QKeyEvent* e) {
    if (!isReadOnly() && EditKeys::changesText(e, true))
        emit aboutToUserEdit();
    userAction([&] { QPlainTextEdit::keyPressEvent(e); });
}

void FieldMemo::inputMethodEvent(QInputMethodEvent* e) {
    if (!isReadOnly() && EditKeys::changesText(e))
        emit aboutToUserEdit();
    userAction([&] { QPlainTextEdit::inputMethodEvent(e); });
}

void FieldMemo::insertFromMimeData(const QMimeData* source) {
    if (!isReadOnly() && source && source->hasText())
        emit aboutToUserEdit();
    userAction([&] { QPlainTextEdit::insertFromMimeData(source); });
}

void FieldMemo::contextMenuEvent(QContextMenuEvent* e) {
    // Cut, delete and undo from the menu change the text without a key.
    userAction([&] { QPlainTextEdit::contextMenuEvent(e); });
}
