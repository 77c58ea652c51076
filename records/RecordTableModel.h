#pragma once

#include "sql/Schema.h"

#include <QAbstractTableModel>
#include <QVector>

class RecordSet;

// The rows of a record table's set as a table for its list grid. Every cell is read from the
// set when the view asks for it, so opening a set of 100,000 rows costs the model nothing but a
// reset. The views learn of the rows a batch at a time as they scroll towards the end
// (canFetchMore, fetchMore), and a row that another copy of the program deleted shows
// "该单据已被删除" and cannot be edited. Columns are the table's data columns in family order (memos, texts,
// checks); the key column is not shown. The vertical header carries the row indicator: "▶" on the current row
// while browsing, "I" while it is being edited, "*" for a new row.
//
// A cell the user changes goes into the set's current row (the edit starts first), so the grid
// and the form bound to the same set always agree.
//
// A cell shows the start of a long text only (DisplayRole): no cell is large enough to show more
// than shownLength characters, and laying out a text of a megabyte to paint or measure its cell
// would hold up the window for seconds each time the row is painted. EditRole gives the whole
// text, and a cell editor edits and writes back the whole text.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr qsizetype shownLength = 4096;
    // The text a cell shows for `text`: the text itself, or its first shownLength characters and
    // "…" when it is longer.
    static QString shownText(const QString& text);

    RecordTableModel(RecordSet* set, const QString& table, QObject* parent = nullptr);

    RecordSet* recordSet() const { return m_set; }
    Schema::Family family(int column) const;
    QString columnName(int column) const;

    // True while the model passes a change of the set on to its views: a view must not move the
    // set's current row in answer to the rows it is told about then.
    bool isFollowing() const { return m_following; }

    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Lets the views know of every row up to `row` of the set.
    void fetchTo(int row);
    // The batch the views learn of when they need more rows: at least this many, and as many as
    // they know of already, so that the end of a million rows is a few scrolls away.
    static constexpr int fetchBatch = 1024;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Puts the row into editing as a cell editor opens on it, so that its indicator shows the
    // edit at once (the current row moves there first).
    void editRow(int row);

private:
    // The set's row that a model row stands for; -1 for a row being removed.
    int setRow(int row) const;
    void reset();
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onRowsAppended(int first, int last);
    void onCurrentRowChanged(int row);
    void onStateChanged();
    void onValueChanged(int row, int column);
    void refreshIndicator(int row);
    void writeCell(int row, int column, const QVariant& value);

    RecordSet* m_set;
    QList<Schema::Column> m_columns;
    QVector<int> m_setColumn;   // set column of each model column (-1 when missing)
    QVector<int> m_modelColumn; // model column of each set column (-1 for the key)
    int m_rows = 0;             // the row count the views know about
    int m_indicatorRow = -1;    // the row whose indicator was drawn last
    bool m_following = false;
    bool m_changing = false; // the views are being told of a change of rows
    // The set tells of an inserted or removed row after it made the change; while the views are
    // told of it, model rows from m_shiftFrom on map to set rows m_shift further (see setRow).
    int m_shiftFrom = -1;
    int m_shift = 0;
};
