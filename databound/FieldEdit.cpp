#include "databound/FieldEdit.h"

#include "databound/EditKeys.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <limits>

FieldEdit::FieldEdit(QWidget* parent) : QLineEdit(parent) {
    setAttribute(Qt::WA_InputMethodEnabled);
    // A field holds whatever its column holds: without this, Qt cuts every text, shown or pasted,
    // at 32,767 characters, and the next change stores the cut text.
    setMaxLength(std::numeric_limits<int>::max());
    // textEdited comes only from the user (typing, pasting from the menu, undo); the program's
    // setText gives textChanged alone.
    connect(this, &QLineEdit::textEdited, this, &FieldEdit::userEdited);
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
    if (!isReadOnly() && EditKeys::changesText(e, false))
        emit aboutToUserEdit();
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
