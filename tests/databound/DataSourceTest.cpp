/*
 * Tests how a DataSource ties field controls to a RecordSet over table jk1. Rows are shown while
 * browsing, user input starts an edit or the first row of an empty kind, text the program sets is
 * stored only while editing, and changes made through the set reach the controls. The fixture
 * binds two FieldEdits, a FieldMemo and a FieldCheck to e1, e2, m1 and c1 before any test opens
 * the set, so each test's own open() causes the first refresh. TearDown closes the set before the
 * store fixture's own teardown.
 */
#include "databound/DataSource.h"
#include "DataTestSupport.h"
#include "common/AppError.h"
#include "data/RecordSet.h"
#include "databound/FieldCheck.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

using State = RecordSet::State;

// One kind's record set with a few bound field controls on a shown form.
class DataSourceTest : public StoreTest {
protected:
    // The controls are bound while the set is still closed; the set is opened later by each test,
    // through open() or directly.
    void SetUp() override {
        StoreTest::SetUp();
        set.setSql("select * from jk1 order by 编号");
        set.setBaseTable("jk1", "编号");
        e1 = new FieldEdit(&form);
        e2 = new FieldEdit(&form);
        m1 = new FieldMemo(&form);
        c1 = new FieldCheck(&form);
        // The controls are kept from overlapping, so a click at a control's centre reaches that
        // control and no other.
        e2->move(0, 30);
        m1->setGeometry(0, 60, 200, 60);
        c1->setText("c1");
        // adjustSize gives the check box a size that fits its caption, so the click at
        // rect().center() in the check-box test lands inside it.
        c1->adjustSize();
        c1->move(0, 130);
        source.bind(e1, "e1");
        source.bind(e2, "e2");
        source.bind(m1, "m1");
        source.bind(c1, "c1");
        form.resize(300, 200);
        form.show();
    }
    // close is called even when a test never opened the set, as in the closed-set test, so it must
    // accept a set that is already closed.
    void TearDown() override {
        set.close();
        StoreTest::TearDown();
    }
    // Each name becomes a row with e1 = name, m1 = "memo " + name and c1 = "True" only for "a",
    // else "False". For example, open({"a", "b"}) stores (a, memo a, True) and (b, memo b, False).
    // open({}) opens an empty kind.
    void open(const QStringList& rows) {
        for (const QString& r : rows)
            exec("insert into jk1 (e1, m1, c1) values (?, ?, ?)",
                 {r, "memo " + r, r == "a" ? "True" : "False"});
        set.open();
    }

public: // the case tables reach the controls through the fixture
    // Declaration order matters: set is built before source, which takes its address. On
    // destruction source goes first, then set, and form with its child controls last.
    QWidget form;
    RecordSet set{"jk1qry"};
    DataSource source{"jk1dst", &set};
    FieldEdit* e1;
    FieldEdit* e2;
    FieldMemo* m1;
    FieldCheck* c1;
};

// The edit and the memo are each tried with three kinds of input, six passes in all. Each pass
// starts on an emptied table, and the first input must create exactly one inserted row holding the
// entered text.
TEST_F(DataSourceTest, UserInputIntoAnEmptyKindStartsItsFirstRow) {
    const struct {
        const char* name;
        std::function<QWidget*(DataSourceTest&)> control;
        const char* column;
    } controls[] = {{"edit", [](DataSourceTest& t) { return t.e1; }, "e1"},
                    {"memo", [](DataSourceTest& t) { return t.m1; }, "m1"}};
    const struct {
        const char* name;
        std::function<void(QWidget*)> input;
        QString text;
    } inputs[] = {
        {"keys", [](QWidget* w) { QTest::keyClicks(w, "ab"); }, "ab"},
        {"input method",
         [](QWidget* w) {
             // A preedit string first, then a commit. Only the committed string may reach the row
             // and the control, never the preedit one.
             QInputMethodEvent pre(QStringLiteral("zhong"), {});
             QApplication::sendEvent(w, &pre);
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("中文"));
             QApplication::sendEvent(w, &commit);
         },
         QStringLiteral("中文")},
        {"paste",
         [](QWidget* w) {
             QApplication::clipboard()->setText(QStringLiteral("粘贴x"));
             QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
         },
         QStringLiteral("粘贴x")},
    };
    for (const auto& c : controls) {
        for (const auto& in : inputs) {
            SCOPED_TRACE(std::string(c.name) + " / " + in.name);
            // Closing, deleting and reopening on every pass makes each combination start from an
            // empty kind, not from the previous pass's row.
            set.close();
            exec("delete from jk1");
            set.open();
            // Text the program put there while browsing is not part of any row.
            e2->setText("shown only");
            in.input(c.control(*this));
            EXPECT_EQ(set.state(), State::Insert);
            EXPECT_EQ(set.rowCount(), 1);
            EXPECT_EQ(set.value(c.column).toString(), in.text);
            EXPECT_EQ(e2->text(), "");
            // The memo's text is read with toPlainText and the edit's with text, so the test
            // compares the shown text of whichever control received the input.
            const QString shown = c.control(*this) == e1
                                      ? e1->text()
                                      : static_cast<FieldMemo*>(c.control(*this))->toPlainText();
            EXPECT_EQ(shown, in.text);
            // UpdateBatch writes the inserted row, and the query must then find that one value in
            // the table.
            set.UpdateBatch();
            EXPECT_EQ(column(QStringLiteral("select %1 from jk1").arg(c.column)), QStringList{in.text});
        }
    }
}

// A click on the check box of an empty kind inserts a row with c1 = 1. The Space key then toggles
// the box off, and the row follows with 0.
TEST_F(DataSourceTest, ClickOnAnEmptyKindsCheckBoxStartsItsFirstRow) {
    open({});
    QTest::mouseClick(c1, Qt::LeftButton, {}, c1->rect().center());
    EXPECT_EQ(set.state(), State::Insert);
    EXPECT_TRUE(c1->isChecked());
    EXPECT_EQ(set.value("c1").toInt(), 1);
    QTest::keyClick(c1, Qt::Key_Space);
    EXPECT_FALSE(c1->isChecked());
    EXPECT_EQ(set.value("c1").toInt(), 0);
}

// Moving between rows refreshes all three kinds of control but leaves the set in Browse and
// unmodified. Closing the set empties every control.
TEST_F(DataSourceTest, RowChangeRefreshesWithoutStartingAnEdit) {
    open({"a", "b"});
    EXPECT_EQ(e1->text(), "a");
    EXPECT_EQ(m1->toPlainText(), "memo a");
    EXPECT_TRUE(c1->isChecked()); // "True"
    set.setCurrentRow(1);
    EXPECT_EQ(e1->text(), "b");
    EXPECT_EQ(m1->toPlainText(), "memo b");
    EXPECT_FALSE(c1->isChecked()); // "False"
    EXPECT_EQ(set.state(), State::Browse);
    EXPECT_FALSE(set.isModified());
    set.close();
    EXPECT_EQ(e1->text(), "");
    EXPECT_EQ(m1->toPlainText(), "");
    EXPECT_FALSE(c1->isChecked());
}

// "1" and 'True' show checked; "0", 'False' and null show unchecked. The loop pairs row r with
// cases[r], relying on the ordering by 编号 to follow the order of insertion.
TEST_F(DataSourceTest, CheckBoxShowsTrueValuesChecked) {
    const struct {
        const char* stored;
        bool checked;
    } cases[] = {{"1", true}, {"'True'", true}, {"0", false}, {"'False'", false}, {"null", false}};
    for (const auto& c : cases) {
        exec(QStringLiteral("insert into jk1 (c1) values (%1)").arg(c.stored));
    }
    set.open();
    for (int r = 0; r < 5; ++r) {
        set.setCurrentRow(r);
        EXPECT_EQ(c1->isChecked(), cases[r].checked) << cases[r].stored;
    }
}

// While browsing, setText still emits textChanged once, but the row keeps "a" and no edit starts.
TEST_F(DataSourceTest, ProgramTextIsStoredOnlyWhileEditing) {
    open({"a"});
    QSignalSpy changed(e1, &QLineEdit::textChanged);
    e1->setText("program");
    EXPECT_EQ(changed.count(), 1); // other parts of the form react to it
    EXPECT_EQ(set.value("e1").toString(), "a");
    EXPECT_EQ(set.state(), State::Browse);

    // Starting the edit shows the row as it will be written.
    QTest::keyClicks(e2, "x");
    EXPECT_EQ(set.state(), State::Edit);
    // e1 shows the stored "a" again, and the text set during browsing is dropped.
    EXPECT_EQ(e1->text(), "a");

    // Once the set is in Edit, each program change to the edit, the memo and the check box is
    // written, giving the row "program|x|第一行\n第二行|0".
    e1->setText("program");
    m1->setPlainText("第一行\n第二行");
    c1->setChecked(false);
    EXPECT_EQ(set.value("e1").toString(), "program");
    set.UpdateBatch();
    EXPECT_EQ(column("select e1 || '|' || e2 || '|' || m1 || '|' || c1 from jk1"),
              QStringList{"program|x|第一行\n第二行|0"});
}

// Values set through the set while in Edit appear in the bound controls. cancel brings back row
// a's stored text and checked box.
TEST_F(DataSourceTest, ChangesThroughTheSetReachTheControls) {
    open({"a", "b"});
    set.Edit();
    set.setValue("e1", "from grid");
    set.setValue("c1", false);
    EXPECT_EQ(e1->text(), "from grid");
    EXPECT_FALSE(c1->isChecked());
    set.cancel();
    EXPECT_EQ(e1->text(), "a");
    EXPECT_TRUE(c1->isChecked());
}

// With the cursor after "a", typing X must give "axbc". If the refresh that starts the edit moved
// the cursor, the key would land elsewhere, for example giving "abcx".
TEST_F(DataSourceTest, TypingInsideTheTextKeepsTheCursor) {
    open({"abc"});
    e1->setCursorPosition(1);
    QTest::keyClick(e1, Qt::Key_X);
    EXPECT_EQ(e1->text(), "axbc");
    EXPECT_EQ(set.value("e1").toString(), "axbc");
}

// Left in the edit and Down in the memo move only the cursor, so neither may start an edit.
TEST_F(DataSourceTest, MovingTheCursorIsNoEdit) {
    open({"abc"});
    QTest::keyClick(e1, Qt::Key_Left);
    QTest::keyClick(m1, Qt::Key_Down);
    EXPECT_EQ(set.state(), State::Browse);
}

// Keys typed into a read-only memo of an empty kind insert no row.
TEST_F(DataSourceTest, ReadOnlyMemoStartsNoEdit) {
    open({});
    m1->setReadOnly(true);
    QTest::keyClicks(m1, "ab");
    EXPECT_EQ(set.state(), State::Browse);
    EXPECT_EQ(set.rowCount(), 0);
}

// The first key throws AppError, and its character does not reach the edit.
TEST_F(DataSourceTest, TypingWithoutADatabaseReportsTheClosedSet) {
    // The set was never opened (the store could not be opened): the first key reports it.
    EXPECT_THROW(QTest::keyClick(e1, Qt::Key_A), AppError);
    EXPECT_EQ(e1->text(), "");
}

} // namespace
