#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class RecordSet;

// The read-only grid of accounts: the 用户 and 职务 of every row of the account set, in the
// set's order, a new account being entered included. Follows the set as it changes.
class UserGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit UserGridModel(RecordSet* set, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void reset();

    RecordSet* m_set;
    QStringList m_columns;
};
