#include "databound/FieldEdit.h"

#include "databound/EditKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <limits>
#include <utility>

FieldEdit::FieldEdit(QWidget* parent) : QLineEdit(parent) {
    setAttribute(Qt::WA_InputMethodEnabled);
    // A field holds whatever its column holds: without this, Qt cuts every text, shown or pasted,
    // at 32,767 characters, and the next change stores the cut text.
    setMaxLength(std::numeric_limits<int>::max());
    // textEdited comes only from the user (typing, pasting from the menu, undo); the program's
    // setText gives textChanged alone.
    connect(this, &QLineEdit::textEdited, this, &FieldEdit::userEdited);
}

void FieldEdit::setText(const QString& text) {
    if (text.size() <= shownLength) {
        m_hidden.clear();
        QLineEdit::setText(text);
        return;
    }
    m_hidden = text.mid(shownLength);
    QLineEdit::setText(text.left(shownLength));
}

bool FieldEdit::selectionReachesHidden() const {
    return !m_hidden.isEmpty() && hasSelectedText() &&
           selectionStart() + selectedText().size() == QLineEdit::text().size();
}

bool FieldEdit::insertLong(const QString& text) {
    const QString shown = QLineEdit::text();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? start + int(selectedText().size()) : start;
    const bool dropsHidden = selectionReachesHidden();
    if (shown.size() - (end - start) + text.size() <= shownLength && !dropsHidden)
        return false;
    const QString whole = shown.left(start) + text + (dropsHidden ? QString() : shown.mid(end) + m_hidden);
    setText(whole);
    setCursorPosition(int(qMin<qsizetype>(start + text.size(), QLineEdit::text().size())));
    emit userEdited();
    return true;
}

void FieldEdit::showValue(const QVariant& value) {
    const QString shown = value.isNull() ? QString() : value.toString();
    if (text() != shown)
        setText(shown);
}

void FieldEdit::restoreValue(const QVariant& value, int caret) {
    setText(value.toString());
    setCursorPosition(caret);
}

void FieldEdit::listen(QObject* context, const Listener& listener) {
    connect(this, &FieldEdit::aboutToUserEdit, context, listener.aboutToUserEdit);
    connect(this, &FieldEdit::userEdited, context, listener.userEdited);
    connect(this, &QLineEdit::textChanged, context, listener.changed);
}

void FieldEdit::keyPressEvent(QKeyEvent* e) {
    const bool changes = !isReadOnly() && EditKeys::changesText(e, false);
    if (changes)
        emit aboutToUserEdit();
    if (!m_hidden.isEmpty() && selectionReachesHidden() &&
        (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut))) {
        // What is copied or cut is what the selection stands for, the hidden rest included.
        QApplication::clipboard()->setText(selectedText() + m_hidden);
        if (e->matches(QKeySequence::Cut) && !isReadOnly())
            insertLong(QString());
        return;
    }
    if (!isReadOnly() && e->matches(QKeySequence::Paste)) {
        if (insertLong(QApplication::clipboard()->text()))
            return;
    } else if (changes && selectionReachesHidden()) {
        // Typing over, or deleting, a selection that reaches the end of the shown part replaces
        // the hidden rest as well.
        const QString before = QLineEdit::text();
        QString hidden = std::exchange(m_hidden, QString());
        QLineEdit::keyPressEvent(e);
        if (QLineEdit::text() == before) {
            m_hidden = std::move(hidden); // the key changed nothing after all
            return;
        }
        // Undo would bring back the shown part without its rest: the history goes.
        const int caret = cursorPosition();
        QLineEdit::setText(QLineEdit::text());
        setCursorPosition(caret);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void FieldEdit::inputMethodEvent(QInputMethodEvent* e) {
    if (!isReadOnly() && EditKeys::changesText(e))
        emit aboutToUserEdit();
    QLineEdit::inputMethodEvent(e);
}

void FieldEdit::dropEvent(QDropEvent* e) {
    if (!isReadOnly() && e->mimeData() && e->mimeData()->hasText())
        emit aboutToUserEdit();
    QLineEdit::dropEvent(e);
}

void FieldEdit::contextMenuEvent(QContextMenuEvent* e) {
    // The menu's cut, copy, paste and delete know only the shown part: with a text that has a
    // hidden rest, or a clipboard too long to show, the keys do the whole text instead.
    if (!m_hidden.isEmpty() || QApplication::clipboard()->text().size() > shownLength) {
        e->accept();
        return;
    }
    QLineEdit::contextMenuEvent(e);
}
