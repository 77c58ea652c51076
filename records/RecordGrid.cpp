#include "records/RecordGrid.h"

#include "common/Prompter.h"
#include "data/RecordSet.h"
#include "data/RowIndicator.h"
#include "records/RecordGridDelegate.h"
#include "records/RecordTableModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <algorithm>

namespace {
constexpr int ColumnWidth = 100;
constexpr int BorderGrip = 3; // pixels either side of a column border that start a resize
} // namespace

RecordGrid::RecordGrid(const QString& name, RecordSet* set, const QString& table, QWidget* parent)
    : QTableView(parent), m_set(set), m_model(new RecordTableModel(set, table, this)) {
    setObjectName(name);
    setModel(m_model);
    setItemDelegate(new RecordGridDelegate(m_model, this));
    // Several rows can be selected (click, Ctrl+click, Shift+click, Shift+arrows, Ctrl+A) for
    // batch printing; the current cell stays the set's current row.
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(true);

    QHeaderView* h = horizontalHeader();
    h->hide();
    h->setMinimumSectionSize(8);
    h->setDefaultSectionSize(ColumnWidth);
    h->setSectionResizeMode(QHeaderView::Interactive);

    // The indicator column. Rows are two lines high so that memo text shows its first lines;
    // a fixed height keeps 100,000 rows free of per-row measuring.
    QHeaderView* v = verticalHeader();
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setDefaultSectionSize(fontMetrics().lineSpacing() * 2 + 4);
    v->setFixedWidth(RowIndicator::kWidth);
    v->setSectionsClickable(false);
    v->setHighlightSections(false);

    viewport()->setMouseTracking(true);

    // Connected after the model's own connections: the model has told the view of the change
    // by the time the grid moves to the set's current row.
    connect(set, &RecordSet::opened, this, &RecordGrid::followSet);
    connect(set, &RecordSet::closed, this, &RecordGrid::followSet);
    connect(set, &RecordSet::currentRowChanged, this, &RecordGrid::followSet);
    connect(set, &RecordSet::rowInserted, this, &RecordGrid::followSet);
    connect(set, &RecordSet::rowRemoved, this, &RecordGrid::followSet);
    connect(qApp, &QApplication::focusChanged, this, &RecordGrid::onFocusChanged);
    followSet();
}

// Moves the grid's current cell to the set's current row, keeping the column.
void RecordGrid::followSet() {
    QScopedValueRollback guard(m_syncing, true);
    const int row = m_set->isOpen() ? m_set->currentRow() : -1;
    if (row < 0 || row >= m_model->rowCount()) {
        if (row < 0 && currentIndex().isValid())
            selectionModel()->clear();
        return;
    }
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex target = m_model->index(row, column);
    if (target == currentIndex())
        return;
    const bool rowMoved = currentIndex().row() != row;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    if (rowMoved)
        scrollTo(target);
}

void RecordGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The base commits an open cell editor into the row it belongs to, still the set's current.
    QTableView::currentChanged(current, previous);
    if (m_syncing || m_model->isFollowing() || !current.isValid() || current.row() == m_set->currentRow())
        return;
    try {
        m_set->setCurrentRow(current.row());
    } catch (...) {
        // The row could not be left (a post failed): show the set's row again, then let the error
        // reach the error box.
        followSet();
        viewport()->update();
        throw;
    }
}

// Commits and closes an open cell editor, so that its text is in the row before the row is
// posted or left.
void RecordGrid::finishEditing() {
    if (state() != EditingState)
        return;
    QWidget* editor = QApplication::focusWidget();
    while (editor && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void RecordGrid::appendRow() {
    if (!m_set->isOpen())
        return;
    finishEditing();
    // A new row that holds nothing yet is not followed by another.
    if (m_set->state() == RecordSet::State::Insert && !m_set->isModified())
        return;
    m_set->Append();
}

void RecordGrid::deleteRow() {
    if (!m_set->isOpen() || m_set->isEmpty())
        return;
    const auto answer = Prompter::current().ask({QStringLiteral("Confirm"), QStringLiteral("Delete record?"),
                                                 Prompter::Icon::Question, Prompter::Buttons::OkCancel});
    if (answer == Prompter::Answer::Ok)
        m_set->Delete();
}

void RecordGrid::keyPressEvent(QKeyEvent* e) {
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Insert:
        if (mods == Qt::NoModifier) {
            appendRow();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (mods == Qt::ControlModifier) {
            finishEditing();
            deleteRow();
            return;
        }
        break;
    case Qt::Key_Down:
        // The last row the grid knows of is not the last row while the set has more.
        if (m_model->canFetchMore({}) && currentIndex().row() == m_model->rowCount() - 1)
            m_model->fetchMore({});
        if (mods == Qt::NoModifier &&
            (m_model->rowCount() == 0 || currentIndex().row() == m_model->rowCount() - 1)) {
            appendRow();
            return;
        }
        break;
    case Qt::Key_Backtab:
    case Qt::Key_Tab:
        // Ctrl+Tab and Ctrl+Shift+Tab belong to the tabs the grid is on, as everywhere else.
        if (mods & Qt::ControlModifier) {
            e->ignore();
            return;
        }
        // Shift+Tab on the first cell stays there rather than leaving the grid.
        if ((e->key() == Qt::Key_Backtab || mods == Qt::ShiftModifier) && currentIndex().isValid() &&
            currentIndex().row() == 0 && currentIndex().column() == 0) {
            e->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        // The editor takes the first Esc and undoes its cell; this one undoes the row.
        if (m_set->isOpen() && m_set->state() != RecordSet::State::Browse) {
            m_set->cancel();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(e);
}

// Tab and Shift+Tab run through the cells row by row and do not wrap round: Tab past the last
// cell of the last row moves down into a new row, Shift+Tab stops at the first cell.
QModelIndex RecordGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex at = currentIndex();
    // Ctrl+End goes to the set's last row, and moving on from the last row the grid knows of
    // goes to the rows after it.
    if ((action == MoveEnd && (modifiers & Qt::ControlModifier)) || action == MovePageDown ||
        (at.isValid() && at.row() == m_model->rowCount() - 1 && (action == MoveNext || action == MoveDown))) {
        if (action == MoveEnd)
            m_model->fetchTo(m_set->rowCount() - 1);
        else if (m_model->canFetchMore({}))
            m_model->fetchMore({});
    }
    const int lastRow = m_model->rowCount() - 1;
    const int lastColumn = m_model->columnCount() - 1;
    if (at.isValid() && action == MoveNext && at.row() == lastRow && at.column() == lastColumn) {
        appendRow();
        const int row = m_set->currentRow();
        return row >= 0 && row < m_model->rowCount() ? m_model->index(row, 0) : at;
    }
    if (at.isValid() && action == MovePrevious && at.row() == 0 && at.column() == 0)
        return at;
    return QTableView::moveCursor(action, modifiers);
}

void RecordGrid::onFocusChanged(QWidget* old, QWidget* now) {
    const bool wasHere = old && (old == this || isAncestorOf(old));
    const bool isHere = now && (now == this || isAncestorOf(now));
    // A message box or another window taking the focus is not leaving the grid.
    if (!wasHere || isHere || !now || now->window() != window())
        return;
    if (m_set->isOpen() && m_set->state() == RecordSet::State::Insert && !m_set->isModified())
        m_set->cancel();
}

// The column whose right border lies under x, or -1.
int RecordGrid::borderAt(int x) const {
    for (int c = qMax(0, columnAt(x) - 1); c < m_model->columnCount(); ++c) {
        const int right = columnViewportPosition(c) + columnWidth(c);
        if (qAbs(right - x) <= BorderGrip)
            return c;
        if (right > x + BorderGrip)
            break;
    }
    return -1;
}

void RecordGrid::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_resizing = borderAt(e->position().toPoint().x());
        if (m_resizing >= 0)
            return;
    }
    QTableView::mousePressEvent(e);
}

void RecordGrid::mouseMoveEvent(QMouseEvent* e) {
    const int x = e->position().toPoint().x();
    if (m_resizing >= 0) {
        setColumnWidth(m_resizing, qMax(horizontalHeader()->minimumSectionSize(),
                                        x - columnViewportPosition(m_resizing)));
        return;
    }
    if (e->buttons() == Qt::NoButton) {
        if (borderAt(x) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
    }
    QTableView::mouseMoveEvent(e);
}

void RecordGrid::mouseReleaseEvent(QMouseEvent* e) {
    if (m_resizing >= 0) {
        m_resizing = -1;
        return;
    }
    QTableView::mouseReleaseEvent(e);
}

QVector<int> RecordGrid::selectedRows() const {
    QVector<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        if (!rows.contains(i.row()))
            rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && m_set->isOpen() && m_set->currentRow() >= 0)
        rows.append(m_set->currentRow());
    return rows;
}

void RecordGrid::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("batchMenu"));
    const QAction* print = menu.addAction(QStringLiteral("批量打印&P"));
    const QAction* preview = menu.addAction(QStringLiteral("批量预览&V"));
    menu.addSeparator();
    const QAction* pdf = menu.addAction(QStringLiteral("导出&PDF…"));
    const QAction* chosen = menu.exec(e->globalPos());
    if (chosen == print)
        emit batchRequested(Batch::Print);
    else if (chosen == preview)
        emit batchRequested(Batch::Preview);
    else if (chosen == pdf)
        emit batchRequested(Batch::Pdf);
}
