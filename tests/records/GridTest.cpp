#include "RecordsFixture.h"

#include "common/AppError.h"
#include "data/RecordSet.h"
#include "databound/FieldMemo.h"
#include "kinds/KindForm.h"
#include "records/KindRecords.h"
#include "records/RecordGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
using Answer = Prompter::Answer;

// Types into the grid the way a user does: each key goes to whatever has the focus (the grid, or
// the cell editor the first key opened).
void typeIn(RecordGrid* grid, const QString& text) {
    for (QChar ch : text) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClicks(target ? target : grid, QString(ch));
    }
}

// Long texts compared without printing a megabyte: their lengths, then whether they are equal.
void expectSameText(const QString& actual, const QString& expected) {
    EXPECT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected);
}

void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, mods);
}

QString cell(const RecordGrid* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
}

QString indicator(const RecordGrid* grid, int row) {
    return grid->model()->headerData(row, Qt::Vertical).toString();
}

} // namespace

TEST_F(RecordsTest, GridShowsEveryDataColumnWithoutATitleRow) {
    const int counts[] = {74, 74, 110, 35};
    const char* names[] = {"DBGridEh1", "DBGridEh2", "DBGridEh3", "jgrid"};
    for (int n = 1; n <= 4; ++n) {
        KindUnderTest k(n);
        RecordGrid* grid = k.window.findChild<RecordGrid*>(names[n - 1]);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->model()->columnCount(), counts[n - 1]);
        EXPECT_FALSE(grid->horizontalHeader()->isVisibleTo(grid));
        EXPECT_EQ(grid->columnWidth(0), 100);
        EXPECT_EQ(grid->columnWidth(counts[n - 1] - 1), 100);
    }
    KindUnderTest k(1);
    EXPECT_EQ(k.grid()->model()->headerData(0, Qt::Horizontal).toString(), "m1");
    EXPECT_EQ(k.grid()->model()->headerData(30, Qt::Horizontal).toString(), "e1");
    EXPECT_EQ(k.grid()->model()->headerData(73, Qt::Horizontal).toString(), "c8");
}

TEST_F(RecordsTest, GridInsertStartsANewRowAndTheIndicatorShowsTheState) {
    insertRow("jk1", {{"m1", "a"}});
    insertRow("jk1", {{"m1", "b"}});
    KindUnderTest k(1);
    k.focusGrid();
    EXPECT_EQ(indicator(k.grid(), 0), QStringLiteral("▶"));

    key(Qt::Key_Insert);
    EXPECT_EQ(k.set->state(), RecordSet::State::Insert);
    EXPECT_EQ(k.set->rowCount(), 3);
    EXPECT_EQ(k.set->currentRow(), 2);
    EXPECT_EQ(indicator(k.grid(), 2), "*");
    EXPECT_EQ(indicator(k.grid(), 0), "");
    k.expectInStep();

    // Typing into the form shows the same row being entered.
    typeIn(k.grid(), "new");
    key(Qt::Key_Tab);
    EXPECT_EQ(k.form->memo("m1")->toPlainText(), "new");
}

TEST_F(RecordsTest, GridDownPastTheLastRowAppendsARow) {
    const qint64 a = insertRow("jk1", {{"m1", "a"}});
    const qint64 b = insertRow("jk1", {{"m1", "b"}});
    KindUnderTest k(1);
    k.set->setCurrentRow(1);
    k.focusGrid();

    key(Qt::Key_Down);
    EXPECT_EQ(k.set->state(), RecordSet::State::Insert);
    EXPECT_EQ(k.set->rowCount(), 3);
    k.expectInStep();
    key(Qt::Key_Down); // an empty new row is not followed by another
    EXPECT_EQ(k.set->rowCount(), 3);

    typeIn(k.grid(), "c");
    key(Qt::Key_Down); // writes the new row and starts the next
    EXPECT_EQ(storedIds("jk1").size(), 3);
    EXPECT_EQ(k.set->rowCount(), 4);
    EXPECT_EQ(k.set->currentRow(), 3);
    k.expectInStep();

    key(Qt::Key_Up); // leaving the empty new row drops it
    EXPECT_EQ(k.set->rowCount(), 3);
    EXPECT_EQ(k.set->currentRow(), 2);
    EXPECT_EQ(cell(k.grid(), 2, 0), "c");
    k.expectInStep();
    Q_UNUSED(a);
    Q_UNUSED(b);
}

TEST_F(RecordsTest, GridCtrlDeleteAsksDeleteRecordAndDeletesOnOk) {
    const qint64 a = insertRow("jk1", {{"m1", "a"}});
    const qint64 b = insertRow("jk1", {{"m1", "b"}});
    KindUnderTest k(1);
    k.focusGrid();

    prompter.answer(Answer::Cancel);
    key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text, "Delete record?");
    EXPECT_EQ(prompter.messages[0].caption, "Confirm");
    EXPECT_EQ(prompter.messages[0].icon, Prompter::Icon::Question);
    EXPECT_EQ(prompter.messages[0].buttons, Prompter::Buttons::OkCancel);
    EXPECT_EQ(storedIds("jk1"), (QList<qint64>{a, b}));

    prompter.answer(Answer::Ok);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(storedIds("jk1"), (QList<qint64>{b}));
    EXPECT_EQ(cell(k.grid(), 0, 0), "b");
    k.expectInStep();
}

// Ctrl+Delete while a cell is being typed into deletes the record, not the next word of the
// cell: in a memo cell (m1) and in a one-line cell (e1) alike.
TEST_F(RecordsTest, GridCtrlDeleteInAnOpenCellDeletesTheRecord) {
    for (int column : {0, 30}) {
        SCOPED_TRACE(column);
        const qint64 a = insertRow("jk1", {{"m1", "a"}, {"e1", "a"}});
        const qint64 b = insertRow("jk1", {{"m1", "b"}, {"e1", "b"}});
        KindUnderTest k(1);
        k.focusGrid();
        k.grid()->setCurrentIndex(k.grid()->model()->index(0, column));
        typeIn(k.grid(), "typed words");
        ASSERT_NE(QApplication::focusWidget(), k.grid()); // the cell editor is open

        prompter.clear();
        prompter.answer(Answer::Ok);
        key(Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_EQ(prompter.messages[0].text, "Delete record?");
        EXPECT_EQ(storedIds("jk1"), (QList<qint64>{b}));
        EXPECT_EQ(k.set->state(), RecordSet::State::Browse);
        EXPECT_EQ(cell(k.grid(), 0, column), "b");
        k.expectInStep();
        Q_UNUSED(a);
        k.set->close();
        QSqlQuery(QSqlDatabase::database("cnn")).exec("delete from jk1");
    }
}

// Tab runs through the cells row by row; past the last cell of the last row it moves down into
// a new row, as Down does there; Shift+Tab stops at the first cell of the first row.
TEST_F(RecordsTest, GridTabMovesDownIntoANewRowAndDoesNotWrapRound) {
    insertRow("jk1", {{"m1", "a"}});
    insertRow("jk1", {{"m1", "b"}});
    KindUnderTest k(1);
    const int last = k.grid()->model()->columnCount() - 1;
    k.focusGrid();

    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(k.grid()->currentIndex(), k.grid()->model()->index(0, 0));
    EXPECT_EQ(k.set->currentRow(), 0);

    k.grid()->setCurrentIndex(k.grid()->model()->index(0, last));
    key(Qt::Key_Tab);
    EXPECT_EQ(k.grid()->currentIndex(), k.grid()->model()->index(1, 0));
    EXPECT_EQ(k.set->rowCount(), 2);

    // From the last row unchanged, and changed (it is written first).
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        const int rows = k.set->rowCount();
        k.grid()->setCurrentIndex(k.grid()->model()->index(rows - 1, last));
        if (changed) {
            k.set->Edit();
            k.set->setValue("e36", "t");
        }
        key(Qt::Key_Tab);
        EXPECT_EQ(k.set->state(), RecordSet::State::Insert);
        EXPECT_EQ(k.set->rowCount(), rows + 1);
        EXPECT_EQ(k.set->currentRow(), rows);
        EXPECT_EQ(k.grid()->currentIndex().column(), 0);
        EXPECT_EQ(QApplication::focusWidget(), k.grid());
        k.expectInStep();
        typeIn(k.grid(), "new");
        key(Qt::Key_Tab);
        key(Qt::Key_Up);
        EXPECT_EQ(k.set->state(), RecordSet::State::Browse);
        EXPECT_EQ(storedIds("jk1").size(), rows + 1);
    }
    EXPECT_EQ(cell(k.grid(), 2, 65), "t");
}

TEST_F(RecordsTest, GridEscUndoesTheCellThenTheRow) {
    const qint64 a = insertRow("jk1", {{"m1", "one"}, {"m2", "two"}});
    KindUnderTest k(1);
    k.focusGrid();

    typeIn(k.grid(), "A");
    key(Qt::Key_Tab); // m1 is in the row; the cell m2 is current
    typeIn(k.grid(), "B");
    EXPECT_EQ(k.set->state(), RecordSet::State::Edit);

    key(Qt::Key_Escape);
    EXPECT_EQ(cell(k.grid(), 0, 1), "two");
    EXPECT_EQ(cell(k.grid(), 0, 0), "A");
    EXPECT_EQ(k.set->state(), RecordSet::State::Edit);
    EXPECT_EQ(QApplication::focusWidget(), k.grid());

    key(Qt::Key_Escape);
    EXPECT_EQ(cell(k.grid(), 0, 0), "one");
    EXPECT_EQ(k.form->memo("m1")->toPlainText(), "one");
    EXPECT_EQ(k.set->state(), RecordSet::State::Browse);
    EXPECT_EQ(stored("jk1", a, "m1").toString(), "one");

    // On a new row the second Esc drops it.
    key(Qt::Key_Insert);
    typeIn(k.grid(), "N");
    key(Qt::Key_Tab);
    typeIn(k.grid(), "M");
    key(Qt::Key_Escape);
    EXPECT_EQ(k.set->rowCount(), 2);
    key(Qt::Key_Escape);
    EXPECT_EQ(k.set->rowCount(), 1);
    EXPECT_EQ(k.set->state(), RecordSet::State::Browse);
    k.expectInStep();
    EXPECT_EQ(storedIds("jk1"), (QList<qint64>{a}));
}

TEST_F(RecordsTest, LeavingTheGridDropsAnUntouchedNewRowOnly) {
    insertRow("jk1", {{"m1", "a"}});
    KindUnderTest k(1);
    k.focusGrid();

    key(Qt::Key_Insert);
    k.search()->setFocus();
    EXPECT_EQ(k.set->rowCount(), 1);
    EXPECT_EQ(k.set->state(), RecordSet::State::Browse);
    k.expectInStep();

    k.grid()->setFocus();
    key(Qt::Key_Insert);
    typeIn(k.grid(), "kept"); // the editor is open when the focus leaves
    k.search()->setFocus();
    EXPECT_EQ(k.set->rowCount(), 2);
    EXPECT_EQ(k.set->state(), RecordSet::State::Insert);
    EXPECT_EQ(cell(k.grid(), 1, 0), "kept");
}

TEST_F(RecordsTest, SelectingAnotherRowInTheGridSavesAChangeTypedInTheForm) {
    const qint64 a = insertRow("jk1", {{"m1", "a"}});
    insertRow("jk1", {{"m1", "b"}});
    KindUnderTest k(1);
    k.showForm();
    QTest::keyClick(k.form->memo("m1"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(k.form->memo("m1"), "typed");

    k.showList();
    QWidget* vp = k.grid()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, k.grid()->visualRect(k.grid()->model()->index(1, 3)).center());
    EXPECT_EQ(stored("jk1", a, "m1").toString(), "typed");
    EXPECT_EQ(k.set->currentRow(), 1);
    EXPECT_EQ(k.form->memo("m1")->toPlainText(), "b");
    k.expectInStep();
}

TEST_F(RecordsTest, ARowAppendedInTheGridStaysAtTheEndUntilReopened) {
    const qint64 a = insertRow("jk1", {{"m1", "a"}});
    const qint64 b = insertRow("jk1", {{"m1", "b"}});
    KindUnderTest k(1);
    k.searchFor("%"); // newest first from now on
    ASSERT_EQ(k.ids(), (QList<qint64>{b, a}));
    k.set->setCurrentRow(1);
    k.focusGrid();

    key(Qt::Key_Down);
    typeIn(k.grid(), "c");
    key(Qt::Key_Up);
    const QList<qint64> all = storedIds("jk1");
    ASSERT_EQ(all.size(), 3);
    const qint64 c = all.last();
    EXPECT_EQ(k.ids(), (QList<qint64>{b, a, c}));
    EXPECT_EQ(cell(k.grid(), 2, 0), "c");

    k.searchFor("");
    EXPECT_EQ(k.ids(), (QList<qint64>{c, b, a}));
    k.expectInStep();
}

// A row that cannot be written keeps the grid on it: the move is refused with the error and
// the selection goes back to the row being edited.
TEST_F(RecordsTest, AFailedMoveLeavesTheGridOnTheSetsRow) {
    const qint64 a = insertRow("jk1", {{"m1", "a"}});
    insertRow("jk1", {{"m1", "b"}});
    KindUnderTest k(1);
    k.focusGrid();
    typeIn(k.grid(), "X");
    key(Qt::Key_Tab);
    ASSERT_TRUE(k.set->isModified());
    {
        QSqlQuery q(QSqlDatabase::database("cnn"));
        q.exec(QStringLiteral("update jk1 set m1 = 'elsewhere' where 编号 = %1").arg(a));
    }
    const QModelIndex target = k.grid()->model()->index(1, 0);
    EXPECT_THROW(k.grid()->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect),
                 AppError);
    EXPECT_EQ(k.set->currentRow(), 0);
    EXPECT_EQ(k.set->state(), RecordSet::State::Edit);
    k.expectInStep();
    EXPECT_TRUE(k.grid()->selectionModel()->isSelected(k.grid()->currentIndex()));
    EXPECT_EQ(stored("jk1", a, "m1").toString(), "elsewhere");
}

TEST_F(RecordsTest, GridCheckColumnsShowAndToggleTheStoredValue) {
    const qint64 a = insertRow("jk1", {{"c1", 1}, {"c2", 0}});
    KindUnderTest k(1);
    auto* model = k.grid()->model();
    const int c1 = 66, c2 = 67;
    EXPECT_EQ(model->index(0, c1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model->index(0, c2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model->index(0, c1).data().toString(), "");

    k.focusGrid();
    k.grid()->setCurrentIndex(model->index(0, c2));
    key(Qt::Key_Space);
    EXPECT_EQ(model->index(0, c2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(k.set->state(), RecordSet::State::Edit);
    k.records->saveClick();
    EXPECT_EQ(stored("jk1", a, "c2").toInt(), 1);
}

// A document whose text is one line of a megabyte: its cell shows the start of the text, and a
// cell editor opened on it has the whole text; left alone it changes nothing, and a key typed
// into it goes into the whole text, which is saved whole. In a memo cell (words, a line without
// a blank, characters outside the BMP, which must not be split where the cell's text ends) and
// in a one-line cell.
TEST_F(RecordsTest, GridShowsAndKeepsAMegabyteOfText) {
    constexpr int kSize = 1 << 20;
    QString words, unbroken, wide;
    while (words.size() < kSize)
        words += QStringLiteral("进口 goods 申报 %1 ").arg(words.size());
    words.truncate(kSize);
    for (int i = 0; i < kSize; ++i)
        unbroken += QLatin1Char('A' + i % 26);
    // One BMP character first, so that pairs stand at odd places.
    wide = QStringLiteral("a");
    while (wide.size() < kSize)
        wide += QString::fromUcs4(U"\U0001F600");
    const struct {
        const char* name;
        const char* column;
        QString text;
    } cases[] = {
        {"memo, words", "m6", words},
        {"memo, no blank", "m6", unbroken},
        {"memo, pairs", "m6", wide},
        {"one-line field", "e9", unbroken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = insertRow("jk1", {{"m1", "short"}, {c.column, c.text}});
        KindUnderTest k(1);
        QAbstractItemModel* model = k.grid()->model();
        int column = -1;
        for (int i = 0; i < model->columnCount(); ++i)
            if (model->headerData(i, Qt::Horizontal).toString() == QLatin1String(c.column))
                column = i;
        ASSERT_GE(column, 0);
        const QModelIndex index = model->index(0, column);

        // The cell shows the text's start, never a broken character, and no more than a screen.
        const QString shown = index.data(Qt::DisplayRole).toString();
        EXPECT_GT(shown.size(), 1000);
        EXPECT_LT(shown.size(), 20000);
        EXPECT_TRUE(QStringView(shown).isValidUtf16());
        EXPECT_TRUE(c.text.startsWith(shown.chopped(1)));
        expectSameText(index.data(Qt::EditRole).toString(), c.text);
        k.focusGrid();
        k.grid()->setCurrentIndex(index);
        k.grid()->grab(); // painted with the long row in view

        // Opened and left unchanged: the row stays as it was.
        k.grid()->edit(index);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, k.grid());
        k.grid()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), k.grid());
        k.records->saveClick();
        expectSameText(index.data(Qt::EditRole).toString(), c.text);
        expectSameText(stored("jk1", id, c.column).toString(), c.text);

        // A key typed at the start of the text goes before all of it.
        k.grid()->edit(index);
        editor = QApplication::focusWidget();
        ASSERT_NE(editor, k.grid());
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
            memo->moveCursor(QTextCursor::Start);
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->home(false);
        else
            FAIL() << "no text editor in the cell";
        QTest::keyClicks(editor, "x");
        k.grid()->setFocus();
        k.records->saveClick();
        expectSameText(stored("jk1", id, c.column).toString(), QLatin1Char('x') + c.text);

        k.set->close();
        QSqlQuery(QSqlDatabase::database("cnn")).exec("delete from jk1");
    }
}
