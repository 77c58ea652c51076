/*
 * Tests saving, adding and deleting through the records window's buttons, on every store, plus a
 * save that conflicts with a second connection. Each test inserts rows straight into the table,
 * builds a KindUnderTest for a kind number and drives it with QTest clicks or KindRecords calls.
 * Where a question is expected, its answer is queued on the prompter first. The tests then compare
 * the RecordSet state and current row, the form text and the stored rows.
 */
#include "RecordsFixture.h"

#include "common/AppError.h"
#include "data/RecordSet.h"
#include "databound/FieldMemo.h"
#include "kinds/KindForm.h"
#include "records/KindRecords.h"
#include "records/RecordGrid.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
using Answer = Prompter::Answer;

// Replaces the whole text of a memo field as the user would: select all, type.
void retype(FieldMemo* memo, const QString& text) {
    // Ctrl+A selects the memo's text so the typed keys replace it instead of adding to it.
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(memo, text);
}
} // namespace

TEST_P(RecordsOnEveryStore, SaveWritesTheTypedChangeWithoutAMessageAndDropsAnUntouchedNewRow) {
    const qint64 a = insertRow("jk1", {{"m1", "old a"}});
    const qint64 b = insertRow("jk1", {{"m1", "old b"}});
    KindUnderTest k(1);
    k.showForm();
    k.set->setCurrentRow(1);
    retype(k.form->memo("m1"), "new b");
    EXPECT_EQ(k.set->state(), RecordSet::State::Edit);

    // Saving writes only row 1, leaves row 1 current and shows no message.
    QTest::mouseClick(k.form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(stored("jk1", b, "m1").toString(), "new b");
    EXPECT_EQ(stored("jk1", a, "m1").toString(), "old a");
    EXPECT_EQ(k.set->state(), RecordSet::State::Browse);
    EXPECT_EQ(k.set->currentRow(), 1);
    EXPECT_TRUE(prompter.messages.isEmpty());

    // Add followed by Save with nothing typed drops the new row: the count goes 3 then 2 and the
    // table keeps only a and b.
    QTest::mouseClick(k.form->addButton(), Qt::LeftButton);
    EXPECT_EQ(k.set->rowCount(), 3);
    QTest::mouseClick(k.form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(k.set->rowCount(), 2);
    EXPECT_EQ(storedIds("jk1"), (QList<qint64>{a, b}));
    EXPECT_TRUE(prompter.messages.isEmpty());
    k.expectInStep();
}

TEST_P(RecordsOnEveryStore, DeleteAsksEachKindsQuestion) {
    // Each of kinds 1 to 4 gets one row so delete has something to ask about; answering No must
    // leave that row stored.
    for (int n = 1; n <= 4; ++n) {
        insertRow(Catalogue::kind(n).table, {});
        KindUnderTest k(n);
        prompter.clear();
        prompter.answer(Answer::No);
        QTest::mouseClick(k.form->deleteButton(), Qt::LeftButton);
        ASSERT_EQ(prompter.messages.size(), 1);
        const auto& m = prompter.messages.first();
        EXPECT_EQ(m.caption, QStringLiteral("提示信息"));
        // Kind 4 asks about a cheque; kinds 1 to 3 share the other question.
        EXPECT_EQ(m.text, n == 4 ? QStringLiteral("您是否确定要删除这笔支票记录吗?")
                                 : QStringLiteral("您是否确定要删除这笔进账单记录吗?"));
        EXPECT_EQ(m.icon, Prompter::Icon::Question);
        EXPECT_EQ(m.buttons, Prompter::Buttons::YesNo);
        EXPECT_EQ(storedIds(k.def.table).size(), 1);
    }
}

TEST_P(RecordsOnEveryStore, DeleteYesRemovesTheRowAndTheNextOrPreviousBecomesCurrent) {
    const qint64 a = insertRow("jk1", {{"m1", "a"}});
    const qint64 b = insertRow("jk1", {{"m1", "b"}});
    const qint64 c = insertRow("jk1", {{"m1", "c"}});
    KindUnderTest k(1);
    // No answer is queued here, yet the deletion goes ahead.
    k.set->setCurrentRow(1);

    QTest::mouseClick(k.form->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(storedIds("jk1"), (QList<qint64>{a, c}));
    // Deleting b at row 1 leaves c in row 1; deleting c, the last row, then moves back to a at row
    // 0.
    EXPECT_EQ(k.set->currentRow(), 1);
    EXPECT_EQ(k.form->memo("m1")->toPlainText(), "c");
    k.expectInStep();

    QTest::mouseClick(k.form->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(storedIds("jk1"), (QList<qint64>{a}));
    EXPECT_EQ(k.set->currentRow(), 0);
    EXPECT_EQ(k.form->memo("m1")->toPlainText(), "a");
    k.expectInStep();
    Q_UNUSED(b);
}

TEST_P(RecordsOnEveryStore, DeleteNoKeepsTheRowAndItsPendingChange) {
    const qint64 a = insertRow("jk1", {{"m1", "a"}});
    KindUnderTest k(1);
    k.showForm();
    retype(k.form->memo("m1"), "typed");
    // Answering No leaves the pending edit in place: the set stays in Edit and modified, the typed
    // text stays in the form, and nothing is written.
    prompter.answer(Answer::No);
    QTest::mouseClick(k.form->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(storedIds("jk1"), (QList<qint64>{a}));
    EXPECT_EQ(k.set->state(), RecordSet::State::Edit);
    EXPECT_TRUE(k.set->isModified());
    EXPECT_EQ(k.form->memo("m1")->toPlainText(), "typed");
    EXPECT_EQ(stored("jk1", a, "m1").toString(), "a");
}

TEST_P(RecordsOnEveryStore, DeleteYesOnANewRowDropsOnlyThatRow) {
    const qint64 a = insertRow("jk1", {{"m1", "a"}});
    const qint64 b = insertRow("jk1", {{"m1", "b"}});
    KindUnderTest k(1);
    k.showForm();
    QTest::mouseClick(k.form->addButton(), Qt::LeftButton);
    retype(k.form->memo("m1"), "new");
    // The new row was never saved, so deleting it removes only that row from the set and leaves
    // the stored rows as they were.
    QTest::mouseClick(k.form->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(storedIds("jk1"), (QList<qint64>{a, b}));
    EXPECT_EQ(k.set->rowCount(), 2);
    EXPECT_EQ(k.set->state(), RecordSet::State::Browse);
    k.expectInStep();
}

TEST_P(RecordsOnEveryStore, DeleteOnAnEmptyKindAsksThenReportsTheEmptyDataset) {
    KindUnderTest k(4);
    try {
        // Kind 4 has no rows, so the delete still asks its question first and then throws this
        // AppError.
        k.records->deleteClick();
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "Cannot perform this operation on an empty dataset");
    }
    EXPECT_EQ(prompter.messages.size(), 1); // the question came first
    EXPECT_TRUE(storedIds("jk4").isEmpty());
    EXPECT_EQ(k.set->rowCount(), 0);
}

TEST_P(RecordsOnEveryStore, AddStartsANewRowAtTheEndWithTheFocusOnTheFirstField) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        insertRow(Catalogue::kind(n).table, {});
        // Two stored rows mean the added row lands at index 2 with a row count of 3.
        insertRow(Catalogue::kind(n).table, {});
        KindUnderTest k(n);
        k.showForm();
        QTest::mouseClick(k.form->addButton(), Qt::LeftButton);
        EXPECT_EQ(k.set->state(), RecordSet::State::Insert);
        EXPECT_EQ(k.set->rowCount(), 3);
        EXPECT_EQ(k.set->currentRow(), 2);
        k.expectInStep();
        QWidget* first = nullptr;
        for (const auto& f : k.def.fields)
            if (f.kind != Catalogue::ControlKind::Marker && !f.readOnly) {
                first = k.form->field(f.name);
                break;
            }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), first) << first->objectName().toStdString();
    }
}

// Two copies of the program on one store: the second one's save of a row that the first one
// changed meanwhile is refused, the first one's value stays, and the row stays in editing.
TEST_P(RecordsOnEveryStore, ASaveConflictingWithAnotherCopyIsReportedWithoutOverwriting) {
    const qint64 a = insertRow("jk1", {{"m1", "original"}});
    ASSERT_TRUE(store->openOther("other").isOpen());
    {
        KindUnderTest mine(1);
        KindUnderTest theirs(1, "other");
        mine.showForm();
        // theirs saves its change first; mine still holds the original it read.
        theirs.set->Edit();
        theirs.set->setValue("m1", "theirs");
        theirs.records->saveClick();
        EXPECT_EQ(stored("jk1", a, "m1").toString(), "theirs");

        retype(mine.form->memo("m1"), "mine");
        // The save is called directly rather than through an event loop, so its AppError reaches
        // the test.
        EXPECT_THROW(mine.records->saveClick(), AppError);
        EXPECT_EQ(stored("jk1", a, "m1").toString(), "theirs");
        EXPECT_EQ(mine.set->state(), RecordSet::State::Edit);
        EXPECT_EQ(mine.form->memo("m1")->toPlainText(), "mine");
    }
    // mine and theirs are destroyed at the closing brace, before the other connection is closed
    // and removed.
    QSqlDatabase::database("other").close();
    QSqlDatabase::removeDatabase("other");
}
