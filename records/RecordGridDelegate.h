#pragma once

#include <QStyledItemDelegate>

class RecordTableModel;

// Cell editors of a list grid: a multi-line editor for memo columns (Enter starts a new line,
// Tab moves on), the usual one-line editor for the others. The row goes into editing as soon as
// an editor opens on it.
class RecordGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    RecordGridDelegate(RecordTableModel* model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    RecordTableModel* m_model;
};
