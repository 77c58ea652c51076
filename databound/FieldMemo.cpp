#include "databound/FieldMemo.h"

#include "databound/EditKeys.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextDocumentFragment>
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
        if (m_inUserAction)
            m_userChanged = true;
    });
}

void FieldMemo::setPlainText(const QString& text) {
    qsizetype cut = text.size();
    if (cut > shownLength) {
        cut = shownLength;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
    }
    // Before the document changes: its change signals read the whole text.
    m_hidden = text.mid(cut);
    QPlainTextEdit::setPlainText(cut == text.size() ? text : text.left(cut));
}

QString FieldMemo::toPlainText() const {
    const QString shown = QPlainTextEdit::toPlainText();
    return m_hidden.isEmpty() ? shown : shown + m_hidden;
}

void FieldMemo::showValue(const QVariant& value) {
    const QString text = value.isNull() ? QString() : value.toString();
    if (toPlainText() != text)
        setPlainText(text);
}

void FieldMemo::restoreValue(const QVariant& value, int caret) {
    const QString text = value.toString();
    setPlainText(text);
    QTextCursor c = textCursor();
    c.setPosition(qMin(caret, int(text.size())));
    setTextCursor(c);
}

void FieldMemo::listen(QObject* context, const Listener& listener) {
    connect(this, &FieldMemo::aboutToUserEdit, context, listener.aboutToUserEdit);
    connect(this, &FieldMemo::userEdited, context, listener.userEdited);
    connect(this, &QPlainTextEdit::textChanged, context, listener.changed);
}

bool FieldMemo::selectionReachesHidden() const {
    if (m_hidden.isEmpty())
        return false;
    const QTextCursor c = textCursor();
    return c.hasSelection() && c.selectionEnd() >= document()->characterCount() - 1;
}

// Runs one user action on the control and reports a change of the text it made.
template <typename F> void FieldMemo::userAction(F&& action) {
    const bool outer = !m_inUserAction;
    if (outer) {
        m_userChanged = false;
        m_dropHidden = selectionReachesHidden();
    }
    {
        const QScopedValueRollback<bool> inAction(m_inUserAction, true);
        action();
    }
    if (outer && m_userChanged) {
        if (m_dropHidden && !m_hidden.isEmpty()) {
            // The selection ran to the end of the text, so the change took the rest along. Undo
            // could bring back the shown part alone; there is no undo past this point.
            m_hidden.clear();
            document()->clearUndoRedoStacks();
        }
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

// A paste that would make the shown part longer than shownLength: the text is put together
// whole and shown again from its start. Returns false for a paste Qt can take as it is.
bool FieldMemo::pasteLong(const QString& text) {
    const QTextCursor c = textCursor();
    const qsizetype shown = document()->characterCount() - 1;
    if (shown - (c.selectionEnd() - c.selectionStart()) + text.size() <= shownLength)
        return false;
    const QString doc = QPlainTextEdit::toPlainText();
    QString whole = doc.left(c.selectionStart()) + text;
    if (!m_dropHidden)
        whole += doc.mid(c.selectionEnd()) + m_hidden;
    m_dropHidden = false;
    const int caret = int(qMin<qsizetype>(c.selectionStart() + text.size(), shownLength));
    setPlainText(whole);
    QTextCursor after = textCursor();
    after.setPosition(qMin(caret, document()->characterCount() - 1));
    setTextCursor(after);
    return true;
}

void FieldMemo::insertFromMimeData(const QMimeData* source) {
    if (!isReadOnly() && source && source->hasText())
        emit aboutToUserEdit();
    userAction([&] {
        if (isReadOnly() || !source || !source->hasText() || !pasteLong(source->text()))
            QPlainTextEdit::insertFromMimeData(source);
    });
}

QMimeData* FieldMemo::createMimeDataFromSelection() const {
    if (!selectionReachesHidden())
        return QPlainTextEdit::createMimeDataFromSelection();
    // What is copied or cut is what the selection stands for, the hidden rest included.
    auto* data = new QMimeData;
    data->setText(QTextDocumentFragment(textCursor()).toPlainText() + m_hidden);
    return data;
}

void FieldMemo::contextMenuEvent(QContextMenuEvent* e) {
    // Cut, delete and undo from the menu change the text without a key.
    userAction([&] { QPlainTextEdit::contextMenuEvent(e); });
}
