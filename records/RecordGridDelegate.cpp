#include "records/RecordGridDelegate.h"

#include "databound/FieldMemo.h"
#include "records/RecordTableModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <limits>

RecordGridDelegate::RecordGridDelegate(RecordTableModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

QWidget* RecordGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    // Before the editor reads the cell, so that the row it edits is the set's row in editing.
    m_model->editRow(index.row());
    if (m_model->family(index.column()) != Schema::Family::Memo) {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // A line editor would cut a longer text at Qt's default 32,767 characters, and the cut
        // text would be written back when the cell closes.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(std::numeric_limits<int>::max());
        return editor;
    }
    // The form's memo control: it lays out only the start of a long text and keeps the rest, so
    // that a memo of a megabyte opens at once and is written back whole.
    auto* memo = new FieldMemo(parent);
    memo->setFrameShape(QFrame::NoFrame);
    // Unlike on the form, a cell is small: its editor scrolls.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo->setFont(option.font);
    return memo;
}

void RecordGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* memo = qobject_cast<FieldMemo*>(editor);
    if (!memo) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // Through the memo's own setter (the editor property reaches only the shown part).
    memo->setPlainText(index.data(Qt::EditRole).toString());
    memo->selectAll();
}

void RecordGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    if (auto* memo = qobject_cast<FieldMemo*>(editor))
        model->setData(index, memo->toPlainText(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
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
        // a memo cell for the grid (a one-line editor passes them on by itself); Ctrl+Tab and
        // Ctrl+Shift+Tab go through the grid to the tabs of the window.
        const bool tabKey = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool forGrid = (key->key() == Qt::Key_Delete && mods == Qt::ControlModifier) ||
                             (rowKey && mods == Qt::NoModifier && qobject_cast<QPlainTextEdit*>(editor)) ||
                             (tabKey && mods & Qt::ControlModifier);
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
