#include "RecordGridDelegate.h"

#include "RecordTableModel.h"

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
