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
    auto* memo = qobject_cast<QPlainTextEdit*>(watched);
    if (memo && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool rowKey = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                            key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
        auto* view = qobject_cast<QAbstractItemView*>(parent());
        if (rowKey && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && view) {
            emit commitData(memo);
            emit closeEditor(memo, NoHint);
            QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text());
            QApplication::sendEvent(view, &again);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
