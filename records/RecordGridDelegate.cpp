#include "RecordGridDelegate.h"

#include "RecordTableModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

RecordGridDelegate::RecordGridDelegate(RecordTableModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

QWidget* RecordGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    // Before the editor reads the cell, so that the row it edits is the set's row in editing.
    m_model->editRow(index.row());
    if (m_model->family(index.column()) != Schema::Family::Memo)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* memo = new QPlainTextEdit(parent);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setTabChangesFocus(true);
    memo->setFont(option.font);
    return memo;
}

void RecordGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        memo->selectAll();
}

bool RecordGridDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(watched);
    auto* view = qobject_cast<QAbstractItemView*>(parent());
    if (editor && view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool rowKey = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                            key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
        // Ctrl+Delete deletes the record, also while a cell is being edited; the row keys leave
        // a memo cell for the grid (a one-line editor passes them on by itself).
        const bool forGrid = (key->key() == Qt::Key_Delete && mods == Qt::ControlModifier) ||
                             (rowKey && mods == Qt::NoModifier && qobject_cast<QPlainTextEdit*>(editor));
        if (forGrid) {
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text());
            QApplication::sendEvent(view, &again);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
