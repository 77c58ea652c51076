/*
 * Tests what happens when a second connection, standing for another copy of the program, saves or
 * deletes the document this window is editing. The fixture opens that connection in SetUp and
 * removes it in TearDown. meetConflict puts row 0 into Edit by typing and then writes to the same
 * document through a RecordSet on the other connection. Each WayOut action runs through
 * asDelivered with answers queued on the prompter beforehand. The tests then compare the prompt,
 * the set's state, the form and grid text, the clipboard and the stored row.
 */
#include "RecordsFixture.h"

#include "common/AppError.h"
#include "data/RecordSet.h"
#include "databound/ConflictPrompt.h"
#include "databound/FieldMemo.h"
#include "kinds/KindForm.h"
#include "records/KindRecords.h"
#include "records/RecordGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <functional>

// Another copy of the program changed the document this one is editing. Every way out of the
// edit posts it first and meets the conflict; the user may keep the edit or re-read the row.
namespace {
using Answer = Prompter::Answer;
using State = RecordSet::State;

// Runs a user action as the event loop runs it: a failure is shown as the application object
// shows it.
void asDelivered(const std::function<void()>& action) {
    // Only AppError is caught and handed to ConflictPrompt::report, so the test sees the prompt a
    // user would see instead of an escaping exception; any other exception still reaches the test.
    try {
        action();
    } catch (const AppError& e) {
        ConflictPrompt::report(e);
    }
}

class ConflictTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // If the base SetUp failed fatally, the store may not be ready, so opening the second
        // connection would fail for an unrelated reason.
        if (HasFatalFailure())
            return;
        // Every later write by "theirs" goes through this named connection, so it has to be open
        // before meetConflict runs.
        ASSERT_TRUE(store->openOther("other").isOpen());
    }
    void TearDown() override {
        // The false argument only looks up the connection without reopening it, and the temporary
        // handle is gone before removeDatabase runs, so no open handle is left behind.
        QSqlDatabase::database("other", false).close();
        QSqlDatabase::removeDatabase("other");
        RecordsTest::TearDown();
    }
    // Two documents; this copy types into the first one's m1 while the other copy saves a
    // change of that same document.
    void meetConflict(KindUnderTest& k) {
        // The form must be shown for key clicks to reach the memo; Ctrl+A selects the old text so
        // the typing replaces it.
        k.showForm();
        FieldMemo* m1 = k.form->memo("m1");
        QTest::keyClick(m1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(m1, "mine");
        // Without a pending edit on this side, the other copy's save would not cause a conflict at
        // all.
        ASSERT_EQ(k.set->state(), State::Edit);
        // theirs opens the same query on the other connection and edits the row it lands on, which
        // the tests then check as document a.
        RecordSet theirs("jk1qry", nullptr, "other");
        theirs.setSql(k.def.openSql);
        theirs.setBaseTable("jk1", "编号");
        theirs.open();
        theirs.Edit();
        theirs.setValue("m1", "theirs");
        // The change is written at once, so the stored row no longer matches what this copy read.
        theirs.UpdateBatch();
    }
    QString gridText(KindUnderTest& k, int row) const {
        return k.grid()->model()->index(row, 0).data().toString(); // m1 is the first column
    }
};

// One way of leaving the edit: its trace name, the text the conflict message must start with,
// whether it asks its own question first, and the action itself.
struct WayOut {
    const char* name;
    QString conflict; // the message that starts the question
    // When true, the test queues an extra Yes ahead of the conflict answer so the action reaches
    // its write.
    bool asksFirst;   // the action asks a question of its own before it writes
    std::function<void(KindUnderTest&)> act;
};

// This is the start of the conflict message for every way out except delete, which has its own
// text.
const QString kNotSaved = QStringLiteral("该记录已被其他用户修改或删除，未保存。");

QList<WayOut> waysOut() {
    return {
        {"保存", kNotSaved, false, [](KindUnderTest& k) { k.records->saveClick(); }},
        {"another row in the grid", kNotSaved, false,
         [](KindUnderTest& k) {
             // Moving the grid's current index to row 1 makes the set leave row 0, which posts the
             // pending edit first.
             k.grid()->selectionModel()->setCurrentIndex(k.grid()->model()->index(1, 0),
                                                         QItemSelectionModel::ClearAndSelect);
         }},
        {"增加", kNotSaved, false, [](KindUnderTest& k) { k.records->addClick(); }},
        {"a search", kNotSaved, false, [](KindUnderTest& k) { k.records->searchChange("b"); }},
        {"删除", QStringLiteral("该记录已被其他用户修改，未删除。"), true,
         [](KindUnderTest& k) { k.records->deleteClick(); }},
    };
}

class ConflictOnEveryStore : public EveryStore<ConflictTest> {};
TRFP_ON_EVERY_STORE(ConflictOnEveryStore);

TEST_P(ConflictOnEveryStore, KeepingTheEditLeavesEverythingAsTyped) {
    // Each way out starts from an emptied table with two fresh documents and a new window, so one
    // way's outcome cannot leak into the next.
    for (const WayOut& way : waysOut()) {
        SCOPED_TRACE(way.name);
        QSqlQuery(QSqlDatabase::database("cnn")).exec("delete from jk1");
        const qint64 a = insertRow("jk1", {{"m1", "a"}});
        insertRow("jk1", {{"m1", "b"}});
        KindUnderTest k(1);
        meetConflict(k);
        // The marker text shows whether keeping the edit touched the clipboard.
        QGuiApplication::clipboard()->setText("before");
        prompter.clear();
        if (way.asksFirst)
            prompter.answer(Answer::Yes);
        // Answers are used in queue order; No is the button labelled to keep the edit.
        prompter.answer(Answer::No);

        asDelivered([&] { way.act(k); });
        ASSERT_FALSE(prompter.messages.isEmpty());
        const Prompter::Message& m = prompter.messages.last();
        EXPECT_EQ(m.caption, QStringLiteral("澜捷进出口单据打印软件V3 专业版"));
        EXPECT_TRUE(m.text.startsWith(way.conflict)) << m.text.toStdString();
        EXPECT_EQ(m.icon, Prompter::Icon::Warning);
        EXPECT_EQ(m.buttons, Prompter::Buttons::YesNo);
        EXPECT_EQ(m.labels, QStringList({"重新载入", "保留修改"}));

        EXPECT_EQ(k.set->state(), State::Edit);
        EXPECT_EQ(k.set->currentRow(), 0);
        EXPECT_EQ(k.form->memo("m1")->toPlainText(), "mine");
        EXPECT_EQ(gridText(k, 0), "mine");
        // Keeping the edit writes nothing, so the other copy's value stays stored.
        EXPECT_EQ(stored("jk1", a, "m1").toString(), "theirs");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
        k.expectInStep();
    }
}

TEST_P(ConflictOnEveryStore, ReloadingShowsTheStoredDocumentAndPutsTheTypedTextOnTheClipboard) {
    for (const WayOut& way : waysOut()) {
        SCOPED_TRACE(way.name);
        QSqlQuery(QSqlDatabase::database("cnn")).exec("delete from jk1");
        const qint64 a = insertRow("jk1", {{"m1", "a"}});
        const qint64 b = insertRow("jk1", {{"m1", "b"}});
        KindUnderTest k(1);
        meetConflict(k);
        QGuiApplication::clipboard()->setText("before");
        prompter.clear();
        if (way.asksFirst)
            prompter.answer(Answer::Yes);
        // Yes is the button labelled to reload.
        prompter.answer(Answer::Yes);

        asDelivered([&] { way.act(k); });
        ASSERT_FALSE(prompter.messages.isEmpty());
        EXPECT_TRUE(prompter.messages.last().text.startsWith(way.conflict));
        // Before re-reading, the typed text is put on the clipboard as "field: text", so it is not
        // lost.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "m1: mine");
        EXPECT_EQ(k.set->state(), State::Browse);
        EXPECT_EQ(k.set->currentRow(), 0);
        EXPECT_EQ(k.form->memo("m1")->toPlainText(), "theirs");
        EXPECT_EQ(gridText(k, 0), "theirs");
        EXPECT_EQ(stored("jk1", a, "m1").toString(), "theirs");
        k.expectInStep();

        // The way out is open now.
        const int shown = int(prompter.messages.size());
        if (way.asksFirst)
            prompter.answer(Answer::Yes);
        EXPECT_NO_THROW(way.act(k));
        EXPECT_EQ(prompter.messages.size(), shown + (way.asksFirst ? 1 : 0))
            << prompter.texts().join('|').toStdString();
        // Document b stays "b" whichever way out was repeated.
        EXPECT_EQ(stored("jk1", b, "m1").toString(), "b");
    }
}

// The other copy deleted the document: re-reading leaves it out of the list.
TEST_P(ConflictOnEveryStore, ReloadingADeletedDocumentLeavesItOut) {
    insertRow("jk1", {{"m1", "a"}});
    const qint64 b = insertRow("jk1", {{"m1", "b"}});
    KindUnderTest k(1);
    k.showForm();
    // Row 1 is document b here, the same row the other copy deletes below.
    k.set->setCurrentRow(1);
    QTest::keyClick(k.form->memo("m1"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(k.form->memo("m1"), "mine");
    insertRow("jk1", {{"m1", "c"}}); // a newer document this copy does not list yet
    {
        RecordSet theirs("jk1qry", nullptr, "other");
        theirs.setSql(k.def.openSql);
        theirs.setBaseTable("jk1", "编号");
        theirs.open();
        // Row 1 in this set is document b as well, so this deletes the row being edited.
        theirs.setCurrentRow(1);
        theirs.Delete();
    }
    // Yes reloads after the conflict.
    prompter.answer(Answer::Yes);
    asDelivered([&] { k.records->saveClick(); });
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "m1: mine");
    // After the re-read only a is listed: b is dropped, and c does not appear.
    EXPECT_EQ(k.set->rowCount(), 1);
    EXPECT_EQ(k.set->currentRow(), 0);
    EXPECT_EQ(k.form->memo("m1")->toPlainText(), "a");
    // stored reports a missing row as "<no row>".
    EXPECT_EQ(stored("jk1", b, "m1").toString(), "<no row>");
    k.expectInStep();
}

} // namespace
