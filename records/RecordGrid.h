#pragma once

#include <QTableView>

class RecordSet;
class RecordTableModel;

// The list grid of a document kind (DBGridEh1, DBGridEh2, DBGridEh3, jgrid). It shows every
// data column of the kind's table, 100 pixels wide, without a title row; a narrow indicator
// column at the left marks the current row ("▶" browsing, "I" editing, "*" new). Columns are
// resized by dragging their right border anywhere in the grid.
//
// The grid's current row is always the set's current row: selecting another row moves the set
// there (posting a changed row, dropping an unchanged new one); when the set refuses, the
// selection goes back and the error travels on to the error box.
//
// Keys: typing edits the cell; Tab moves between cells (past the last cell of the last row it
// appends a row, Shift+Tab stops at the first cell); Insert starts a new row; Down on the last
// row appends one; Ctrl+Delete deletes the current row after "Delete record?"; Esc undoes the
// cell being edited and a second Esc the whole row; Ctrl+Tab and Ctrl+Shift+Tab leave for the next
// or previous tab of the window, also from a cell being edited. Leaving the grid drops a new row
// that holds nothing yet.
class RecordGrid : public QTableView {
    Q_OBJECT
public:
    RecordGrid(const QString& name, RecordSet* set, const QString& table, QWidget* parent = nullptr);

    RecordSet* recordSet() const { return m_set; }
    RecordTableModel* recordModel() const { return m_model; }

    // The rows of the selected cells, in the grid's order; the current row when none is selected.
    QVector<int> selectedRows() const;

    enum class Batch { Print, Preview, Pdf };

signals:
    // The context menu asked to print, preview or export the selected rows.
    void batchRequested(RecordGrid::Batch action);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void followSet();
    void finishEditing();
    void appendRow();
    void deleteRow();
    void onFocusChanged(QWidget* old, QWidget* now);
    int borderAt(int x) const;

    RecordSet* m_set;
    RecordTableModel* m_model;
    bool m_syncing = false;
    int m_resizing = -1; // the column whose border is being dragged
};
