#pragma once

#include "data/SnapshotReader.h"
#include "store/Database.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// A snapshot query result with one current row, as the forms, lists and dialogs work on it.
//
// A set whose columns all come from its base table is read by its keys: open() reads the keys
// of the rows in the statement's order, and a row's values are read, a page of rows at a time,
// when they are asked for (shown in a grid, or the row becomes current), into a cache of bounded
// size. A row another copy of the program deleted after the open is gone: it shows its key only
// and cannot be edited ("该单据已被删除"). Any other set is read whole at open and kept compactly.
// One row is current while the set is not empty. The set is browsing, editing the
// current row, or holding a new row that is not yet in the database. Writes go to the set's base
// table by its key column as parameterised statements; an UPDATE and a DELETE match the key and
// every value as read, so that a row another copy of the program changed (or, for an update,
// deleted) meanwhile, or another document under the same number, is reported as a conflict
// (RecordConflict) and never overwritten or deleted unseen. Values are
// matched as stored, byte for byte, also a text that is not valid UTF-8.
//
// Every failure throws AppError with the user's text. Names of the operations follow the ones
// the rest of the program speaks of: Edit, Append, Delete, UpdateBatch.
class RecordSet : public QObject {
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };

    // `name` becomes the objectName (jk1qry, q7, userqry, ...). The set works on the Qt SQL
    // connection of that name, the program's store unless another is named.
    explicit RecordSet(const QString& name, QObject* parent = nullptr,
                       const QString& connectionName = Database::connectionName());
    ~RecordSet() override;

    void setSql(const QString& sql);
    QString sql() const;
    // Named parameters, written ":name" in the SQL text; bound by name at open().
    void setParam(const QString& name, const QVariant& value);
    void clearParams();
    QMap<QString, QVariant> params() const; // by name, without the colon
    QString connectionName() const;
    // The table that writes go to and its key column ("编号"), which the query must read.
    void setBaseTable(const QString& table, const QString& keyColumn);
    QString baseTable() const;
    QString keyColumn() const;

    // Opening an open set does nothing. Closing drops an unposted edit without asking.
    void open();
    // Opens the set with the rows of `snapshot` (which it takes), read with the set's statement
    // and parameters elsewhere, e.g. on another thread. When the snapshot has a feed of keys, the
    // set opens with the keys come in so far and takes the rest as they come (rowsAppended, then
    // loaded). Opening an open set does nothing.
    void open(SnapshotReader::Snapshot& snapshot);
    void close();
    bool isOpen() const;
    // Keys are still coming in. Append, locate and a new row wait for the rest first.
    bool isLoading() const;
    void waitLoaded();
    // The row was read by its key, and its document is no longer stored.
    bool isGone(int row) const;

    // The columns of the query, in its order.
    QStringList columns() const;
    int columnCount() const;
    int columnIndex(const QString& column) const; // -1 when unknown

    // Rows, including a new row being entered (which is the last row).
    int rowCount() const;
    bool isEmpty() const { return rowCount() == 0; }
    int currentRow() const; // -1 when empty or closed
    // Moving posts a changed row and drops an unchanged new row first; a failing post throws
    // and the current row stays where it was.
    void setCurrentRow(int row);

    State state() const;
    // True when the row being edited or entered holds a change not yet written.
    bool isModified() const;

    // Reading a column of an empty or closed set gives Null. An unknown column throws.
    QVariant value(const QString& column) const;
    QVariant value(int row, int column) const;
    // Writing needs the Edit or Insert state (throws otherwise); writing an equal value is no change.
    void setValue(const QString& column, const QVariant& value);
    void setValue(int column, const QVariant& value);

    void Edit();        // editing the current row; on an empty set starts a new row instead
    void Append();      // new row at the end, current; a pending change is posted first
    void post();        // writes the row being edited or entered; an unchanged one is dropped/left
    void cancel();      // undoes the pending change; a new row is dropped
    void Delete();      // removes the current row at once; drops a new row; empty set: error
    void UpdateBatch(); // posts the pending row (drops an unchanged new row)
    // Runs before a changed row is written, wherever the write comes from (a save, a move to
    // another row, a search); it throws AppError to refuse the write, and the row then stays
    // as it is being edited.
    void setWriteCheck(std::function<void()> check);
    // Makes the first row whose column equals `value` current; false when there is none.
    bool locate(const QString& column, const QVariant& value);

    // Re-reads the current row from the store, dropping a pending change (a new row is dropped);
    // a row that is no longer stored leaves the set. What the user does after a conflict.
    void Resync();
    // The changes of the row being edited or entered, one "column: value" line per changed column.
    QString pendingChangesText() const;

signals:
    void opened();
    void closed();
    void currentRowChanged(int row);
    void stateChanged(RecordSet::State state);
    // A value of the current row was written (by any caller): the bound controls refresh it.
    void valueChanged(int row, int column);
    // Rows of the snapshot changed (appended, removed, a new row dropped).
    void rowInserted(int row);
    void rowRemoved(int row);
    // Rows whose keys came in after the open joined the set at its end.
    void rowsAppended(int first, int last);
    // Every key of the open has come in.
    void loaded();
    // Just before the pending row is posted, so that bound controls can hand over their text.
    void aboutToPost();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
