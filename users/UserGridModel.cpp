/*
 * Shows two columns of a shared record set as a read-only Qt table, finding each column by name on
 * every read. Opening, closing, inserting or removing rows resets the whole model. Row moves and
 * state changes only repaint the vertical indicator, and a value edit refreshes one row. A closed
 * set shows no rows.
 */
#include "users/UserGridModel.h"

#include "data/RecordSet.h"
#include "data/RowIndicator.h"

UserGridModel::UserGridModel(RecordSet* set, QObject* parent)
    : QAbstractTableModel(parent), m_set(set), m_columns{QStringLiteral("用户"), QStringLiteral("职务")} {
    // The set tells of its changes after it made them, so rows are re-read as a whole; an
    // account list is short.
    connect(m_set, &RecordSet::opened, this, &UserGridModel::reset);
    connect(m_set, &RecordSet::closed, this, &UserGridModel::reset);
    connect(m_set, &RecordSet::rowInserted, this, &UserGridModel::reset);
    connect(m_set, &RecordSet::rowRemoved, this, &UserGridModel::reset);
    // The indicator follows the current row and its state.
    auto indicator = [this] {
        // With no rows, the range 0 to -1 would be invalid, so nothing is emitted.
        if (rowCount() > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    };
    connect(m_set, &RecordSet::currentRowChanged, this, indicator);
    connect(m_set, &RecordSet::stateChanged, this, indicator);
    connect(m_set, &RecordSet::valueChanged, this, [this](int row, int) {
        // Rows outside the model's current range are ignored, so no index past the end is built.
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int UserGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_set->isOpen())
        return 0;
    return m_set->rowCount();
}

int UserGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant UserGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    // If the set has no column of that name, the lookup is negative and the cell stays empty.
    const int column = m_set->columnIndex(m_columns.at(index.column()));
    if (column < 0)
        return {};
    return m_set->value(index.row(), column).toString();
}

QVariant UserGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // The slim row indicator of every grid of the program, no row numbers.
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return role == Qt::DisplayRole ? QVariant(RowIndicator::text(*m_set, section)) : QVariant();
    }
    if (section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

void UserGridModel::reset() {
    // No data is held here, so an empty begin/end pair makes views re-read everything from the
    // set, which already holds the change.
    beginResetModel();
    endResetModel();
}
