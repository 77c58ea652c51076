#pragma once

#include <QStyledItemDelegate>

class RecordTableModel;

// Cell editors of a list grid: a multi-line editor for memo columns (Enter starts a new line,
// Tab moves on), the usual one-line editor for the others. Both edit the whole text of the cell,
// however long. The row goes into editing as soon as an editor opens on it. An editor opens with
// its text selected, so that the key that opened it replaces the cell; Up, Down, Page Up and Page
// Down leave the cell for the grid, as in a one-line editor. Ctrl+Delete in any cell editor goes
// to the grid, which deletes the record.
class RecordGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    RecordGridDelegate(RecordTableModel* model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RecordTableModel* m_model;
};
