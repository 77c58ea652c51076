#include "records/RecordTableModel.h"

#include "data/FieldValue.h"
#include "data/RecordSet.h"
#include "data/RowIndicator.h"

#include <QColor>
#include <QScopedValueRollback>
#include <algorithm>

RecordTableModel::RecordTableModel(RecordSet* set, const QString& table, QObject* parent)
    : QAbstractTableModel(parent), m_set(set), m_columns(Schema::recordColumns(table)) {
    connect(set, &RecordSet::opened, this, &RecordTableModel::reset);
    connect(set, &RecordSet::closed, this, &RecordTableModel::reset);
    connect(set, &RecordSet::rowInserted, this, &RecordTableModel::onRowInserted);
    connect(set, &RecordSet::rowRemoved, this, &RecordTableModel::onRowRemoved);
    connect(set, &RecordSet::rowsAppended, this, &RecordTableModel::onRowsAppended);
    connect(set, &RecordSet::currentRowChanged, this, &RecordTableModel::onCurrentRowChanged);
    connect(set, &RecordSet::stateChanged, this, &RecordTableModel::onStateChanged);
    connect(set, &RecordSet::valueChanged, this, &RecordTableModel::onValueChanged);
    reset();
}

Schema::Family RecordTableModel::family(int column) const {
    return m_columns.at(column).family;
}

QString RecordTableModel::columnName(int column) const {
    return m_columns.at(column).name;
}

void RecordTableModel::reset() {
    QScopedValueRollback following(m_following, true);
    QScopedValueRollback changing(m_changing, true);
    beginResetModel();
    m_setColumn.fill(-1, m_columns.size());
    m_modelColumn.clear();
    if (m_set->isOpen()) {
        m_modelColumn.fill(-1, m_set->columns().size());
        for (int c = 0; c < m_columns.size(); ++c) {
            const int sc = m_set->columnIndex(m_columns.at(c).name);
            m_setColumn[c] = sc;
            if (sc >= 0)
                m_modelColumn[sc] = c;
        }
    }
    m_rows = m_set->isOpen() ? std::min(m_set->rowCount(), std::max(fetchBatch, m_set->currentRow() + 1)) : 0;
    m_indicatorRow = m_set->currentRow();
    endResetModel();
}

bool RecordTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_set->isOpen() && m_rows < m_set->rowCount();
}

void RecordTableModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent))
        fetchTo(std::min(m_set->rowCount(), m_rows + std::max(fetchBatch, m_rows)) - 1);
}

void RecordTableModel::fetchTo(int row) {
    row = std::min(row, m_set->rowCount() - 1);
    // Not while the views are being told of another change (a view or a model tester may ask
    // for more rows while it looks at the model after a reset).
    if (row < m_rows || m_changing)
        return;
    QScopedValueRollback following(m_following, true);
    QScopedValueRollback changing(m_changing, true);
    beginInsertRows({}, m_rows, row);
    m_rows = row + 1;
    endInsertRows();
}

// Rows that came in after the open: a grid that shows every row it knows of learns of them
// up to a batch; further ones wait until it scrolls there.
void RecordTableModel::onRowsAppended(int first, int last) {
    if (first <= m_rows && m_rows < fetchBatch)
        fetchTo(std::min(last, fetchBatch - 1));
}

// The set has already changed when it tells; the views learn of it here, one row at a time.
void RecordTableModel::onRowInserted(int row) {
    // A new row goes at the end of the set: the views learn of the rows before it first.
    fetchTo(row - 1);
    QScopedValueRollback following(m_following, true);
    // While the views are told, they still see the rows as they were: the set's row `row` and
    // everything after it stand one further on than the model's.
    m_shift = 1;
    QScopedValueRollback changing(m_changing, true);
    {
        QScopedValueRollback shifted(m_shiftFrom, row);
        beginInsertRows({}, row, row);
    }
    ++m_rows;
    endInsertRows();
}

void RecordTableModel::onRowRemoved(int row) {
    QScopedValueRollback following(m_following, true);
    if (row < 0 || row >= m_rows)
        return;
    // The removed row is gone from the set already; the rows after it stand one place earlier.
    m_shift = -1;
    QScopedValueRollback changing(m_changing, true);
    {
        QScopedValueRollback shifted(m_shiftFrom, row);
        beginRemoveRows({}, row, row);
    }
    --m_rows;
    if (m_indicatorRow == row)
        m_indicatorRow = -1;
    else if (m_indicatorRow > row)
        --m_indicatorRow;
    endRemoveRows();
}

void RecordTableModel::onCurrentRowChanged(int row) {
    if (row >= m_rows)
        fetchTo(row);
    QScopedValueRollback following(m_following, true);
    refreshIndicator(row);
}

void RecordTableModel::onStateChanged() {
    QScopedValueRollback following(m_following, true);
    const int row = m_set->currentRow();
    refreshIndicator(row);
    // A cancelled edit puts the row's original values back.
    if (row >= 0 && row < m_rows && !m_columns.isEmpty())
        emit dataChanged(index(row, 0), index(row, m_columns.size() - 1));
}

void RecordTableModel::onValueChanged(int row, int column) {
    QScopedValueRollback following(m_following, true);
    if (row < 0 || row >= m_rows || column < 0 || column >= m_modelColumn.size())
        return;
    const int c = m_modelColumn.at(column);
    if (c >= 0)
        emit dataChanged(index(row, c), index(row, c));
}

void RecordTableModel::refreshIndicator(int row) {
    const int old = m_indicatorRow;
    m_indicatorRow = row;
    if (old >= 0 && old < m_rows)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0 && row < m_rows && row != old)
        emit headerDataChanged(Qt::Vertical, row, row);
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

int RecordTableModel::setRow(int row) const {
    if (m_shiftFrom < 0 || row < m_shiftFrom)
        return row;
    if (m_shift < 0 && row == m_shiftFrom)
        return -1; // the row being removed
    return row + (m_shift < 0 ? -1 : 1);
}

QString RecordTableModel::shownText(const QString& text) {
    if (text.size() <= shownLength)
        return text;
    qsizetype cut = shownLength;
    if (text.at(cut - 1).isHighSurrogate())
        --cut; // a character is never split
    return text.left(cut) + QChar(0x2026);
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    const int row = index.isValid() ? setRow(index.row()) : -1;
    if (row < 0 || row >= m_set->rowCount())
        return {};
    const int sc = m_setColumn.value(index.column(), -1);
    const Schema::Family fam = m_columns.at(index.column()).family;
    if (m_set->isGone(row)) {
        if (role == Qt::DisplayRole && index.column() == 0)
            return QStringLiteral("该单据已被删除");
        if (role == Qt::ForegroundRole)
            return QColor(Qt::gray);
        if (role != Qt::TextAlignmentRole)
            return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        if (sc < 0 || fam == Schema::Family::Check)
            return {};
        return shownText(m_set->value(row, sc).toString());
    case Qt::EditRole:
        if (sc < 0 || fam == Schema::Family::Check)
            return {};
        return m_set->value(row, sc).toString();
    case Qt::CheckStateRole:
        if (fam != Schema::Family::Check || sc < 0)
            return {};
        return FieldValue::isTrue(m_set->value(row, sc)) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Memo text starts at the top of its cell so that its first lines are the ones shown.
        return fam == Schema::Family::Memo ? int(Qt::AlignLeft | Qt::AlignTop)
                                           : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool RecordTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || m_setColumn.value(index.column(), -1) < 0)
        return false;
    const Schema::Family fam = m_columns.at(index.column()).family;
    if (role == Qt::CheckStateRole && fam == Schema::Family::Check) {
        const bool on = value.toInt() == Qt::Checked;
        writeCell(index.row(), index.column(), on ? QVariant(true) : QVariant(false));
        return true;
    }
    if (role != Qt::EditRole || fam == Schema::Family::Check)
        return false;
    const QString text = value.toString();
    const QVariant old = m_set->value(index.row(), m_setColumn.at(index.column()));
    // Opening a cell and leaving it unchanged is no change of the row.
    if (text == old.toString())
        return true;
    writeCell(index.row(), index.column(), text.isEmpty() ? QVariant() : QVariant(text));
    return true;
}

void RecordTableModel::editRow(int row) {
    if (row != m_set->currentRow())
        m_set->setCurrentRow(row);
    if (m_set->state() == RecordSet::State::Browse)
        m_set->Edit();
}

void RecordTableModel::writeCell(int row, int column, const QVariant& value) {
    editRow(row);
    m_set->setValue(m_setColumn.at(column), value);
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_set->isGone(setRow(index.row())))
        return f;
    if (m_columns.at(index.column()).family == Schema::Family::Check)
        f |= Qt::ItemIsUserCheckable;
    else
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
            return m_columns.at(section).name;
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    return RowIndicator::text(*m_set, setRow(section));
}
