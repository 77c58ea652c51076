/*
 * Drives the account dialog TepassForm through its buttons, boxes and grid over the fixture's
 * record set userqry, and checks what it shows and what reaches usertable. Each test seeds rows
 * with seed(), opens the set and builds the dialog with openDialog(), then acts through clicks or
 * key events sent by type(). It then compares the set's state, the messages the prompter recorded
 * (caption, text, icon, buttons), gridRows() and stored(). gridRows() reads the grid, so it
 * includes unsaved edits. stored() reads the table, where a hashed password reads as <hash> and
 * NULL as <null>. The prompter gives the answer set by answer() to any question.
 */
#include "UsersFixture.h"

#include "common/AppError.h"
#include "data/RecordSet.h"
#include "databound/FieldEdit.h"
#include "store/Database.h"
#include "store/PasswordHash.h"
#include "users/TepassForm.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {
using Icon = Prompter::Icon;
using Buttons = Prompter::Buttons;
using Answer = Prompter::Answer;
using State = RecordSet::State;

// Widget helpers look children up by object name, and dlg lives until the fixture is destroyed or
// a test resets it.
class EpassTest : public UsersFixture {
protected:
    // The administration dialog on screen, over the open account set, as after the login.
    void openDialog() {
        userqry->open();
        dlg = std::make_unique<TepassForm>(userqry.get());
        // Qt checks the account grid's model against the rules of item models at every change.
        new QAbstractItemModelTester(dlg->grid()->model(),
                                     QAbstractItemModelTester::FailureReportingMode::Fatal, dlg.get());
        dlg->show();
        // The window must be active so that the focus checks in the tests see real focus; a failed
        // wait returns only from this helper, not from the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    }
    // findChild returns null when no FieldEdit has that name, which is why the first test asserts
    // all three boxes before using them.
    FieldEdit* box(const char* name) const { return dlg->findChild<FieldEdit*>(QString::fromUtf8(name)); }
    QPushButton* button(const char* name) const {
        return dlg->findChild<QPushButton*>(QString::fromUtf8(name));
    }
    // Clicks the centre of the row's first cell in the viewport, so the row change goes through
    // the same mouse and selection path as a user's click rather than through setCurrentRow.
    void clickGridRow(int row) {
        QTableView* grid = dlg->grid();
        const QRect r = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Each entry is the two shown columns joined by "|", e.g. "甲|经理", taken from the model's
    // display data.
    QStringList gridRows() const {
        QStringList out;
        auto* m = dlg->grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString() + "|" + m->index(r, 1).data().toString();
        return out;
    }

    std::unique_ptr<TepassForm> dlg;
};

// Texts the dialog passes to the prompter: after a save, when asking before a delete, and when
// refusing to delete the only account.
const QString kSaved = QStringLiteral("资料已保存!");
const QString kQuestion = QStringLiteral("您是否真的要删除这笔用户记录吗?");
const QString kKeepOne = QStringLiteral("至少需要保留一个用户!");
} // namespace

// Each TEST_P below runs once for every store parameter that TRFP_ON_EVERY_STORE supplies; the
// TEST_F at the end runs without those parameters.
class EpassTestOnEveryStore : public EveryStore<EpassTest> {};
TRFP_ON_EVERY_STORE(EpassTestOnEveryStore);

TEST_P(EpassTestOnEveryStore, DialogShowsButtonsBoxesAndGrid) {
    // A default QVariant binds as NULL, so 乙 starts with no stored password at all.
    seed({{"甲", "1", "经理"}, {"乙", QVariant(), "会计"}});
    openDialog();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("增加用户、设置权限、密码"));
    EXPECT_EQ(dlg->font().family(), QStringLiteral("新宋体"));
    EXPECT_EQ(dlg->font().pixelSize(), 15);

    // Five buttons from left to right.
    QList<QPushButton*> buttons = dlg->findChildren<QPushButton*>();
    // findChildren returns widgets in object-tree order, so they are sorted by their x position
    // within the window to get the on-screen order.
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) {
        return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
    });
    QStringList texts;
    for (QPushButton* b : buttons)
        texts << b->text();
    // The character after & is the Alt mnemonic of each button.
    EXPECT_EQ(texts, (QStringList{"&A增加", "&E修改", "&S保存", "&D删除", "&X关闭"}));

    QStringList labels;
    for (QLabel* l : dlg->findChildren<QLabel*>())
        labels << l->text();
    for (const char* text : {"用户：", "密码", "职务："})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    ASSERT_TRUE(box("uedit") && box("passedit") && box("zwedit"));
    EXPECT_EQ(box("passedit")->echoMode(), QLineEdit::Password);
    // After opening, the set's current row is 0, so the boxes show the first account.
    EXPECT_EQ(box("uedit")->text(), QStringLiteral("甲"));
    // The password box never shows what is stored; beside it, the choice of no password.
    EXPECT_TRUE(box("passedit")->text().isEmpty());
    EXPECT_EQ(box("passedit")->placeholderText(), QStringLiteral("不修改请留空"));
    auto* none = dlg->findChild<QCheckBox*>("nopass");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->text(), QStringLiteral("无密码"));
    EXPECT_FALSE(none->isChecked());
    EXPECT_EQ(box("zwedit")->text(), QStringLiteral("经理"));

    QTableView* grid = dlg->grid();
    auto* model = grid->model();
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("用户"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("职务"));
    for (int c : {0, 1})
        EXPECT_EQ(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(grid->columnWidth(0), 120);
    EXPECT_EQ(grid->columnWidth(1), 100);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(gridRows(), (QStringList{"甲|经理", "乙|会计"}));
    // The grid's current index follows the set's current row from the start.
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // The left header is the slim row indicator of the document grids, not row numbers: it marks
    // the current row and its state.
    auto indicators = [&] {
        return QStringList{model->headerData(0, Qt::Vertical).toString(),
                           model->headerData(1, Qt::Vertical).toString()};
    };
    EXPECT_EQ(indicators(), (QStringList{"▶", ""}));
    EXPECT_EQ(grid->verticalHeader()->width(), 16);
    // Moving the set to row 1 and starting an edit moves the marker and changes row 1's mark to
    // "I", with row 0's cleared.
    userqry->setCurrentRow(1);
    userqry->Edit();
    EXPECT_EQ(indicators(), (QStringList{"", "I"}));
    // Cancel returns the set to browsing so that no pending edit is left over for the checks
    // below.
    userqry->cancel();

    auto* status = dlg->findChild<QStatusBar*>();
    ASSERT_TRUE(status);
    // The status bar is present but empty, with no message and no label panels, unlike the login
    // dialog's three panels.
    EXPECT_TRUE(status->currentMessage().isEmpty());
    EXPECT_TRUE(status->findChildren<QLabel*>().isEmpty());
}

TEST_P(EpassTestOnEveryStore, AddTypeAndSaveWritesTheAccount) {
    seed({{"甲", "1", "经理"}});
    openDialog();
    // Adding appends an empty row at the end, makes it current and puts the set in Insert state.
    button("addbtn")->click();
    EXPECT_EQ(userqry->state(), State::Insert);
    EXPECT_EQ(QApplication::focusWidget(), box("uedit"));
    EXPECT_TRUE(box("uedit")->text().isEmpty());
    EXPECT_EQ(gridRows().size(), 2);
    EXPECT_EQ(dlg->grid()->currentIndex().row(), 1);

    type(box("uedit"), "新用户");
    type(box("passedit"), "Pw 1");
    type(box("zwedit"), "出纳");
    EXPECT_EQ(gridRows().last(), QStringLiteral("新用户|出纳"));
    // Exactly one message follows a save: an information text with no icon and only an Ok button.
    button("savebtn")->click();
    ASSERT_EQ(prompter.messages.size(), 1);
    const auto& m = prompter.messages.first();
    EXPECT_EQ(m.caption, QStringLiteral("信息"));
    EXPECT_EQ(m.text, kSaved);
    EXPECT_EQ(m.icon, Icon::None);
    EXPECT_EQ(m.buttons, Buttons::Ok);
    EXPECT_EQ(userqry->state(), State::Browse);
    // 甲 keeps the plain value "1" because seed() writes the table directly and only the saved row
    // goes through hashing.
    EXPECT_EQ(stored(), (QStringList{"甲|1|经理", "新用户|<hash>|出纳"}));
    // The inner space of "Pw 1" is part of the password that the hash must match.
    EXPECT_TRUE(PasswordHash::matches(storedPassword(1), "Pw 1"));
}

TEST_P(EpassTestOnEveryStore, ModifyAndSaveChangesTheCurrentAccount) {
    seed({{"甲", "1", "经理"}, {"乙", "2", "会计"}});
    openDialog();
    // Clicking row 1 makes it current, and the boxes switch to 乙's values.
    clickGridRow(1);
    EXPECT_EQ(userqry->currentRow(), 1);
    EXPECT_EQ(box("uedit")->text(), QStringLiteral("乙"));
    button("editbtn")->click();
    EXPECT_EQ(userqry->state(), State::Edit);
    EXPECT_EQ(QApplication::focusWidget(), box("uedit"));
    box("passedit")->selectAll();
    type(box("passedit"), "new");
    button("savebtn")->click();
    EXPECT_EQ(prompter.texts(), QStringList{kSaved});
    // Only row 1's password changes; the other columns of both rows stay as seeded.
    EXPECT_EQ(stored(), (QStringList{"甲|1|经理", "乙|<hash>|会计"}));
    EXPECT_TRUE(PasswordHash::matches(storedPassword(1), "new"));
}

TEST_P(EpassTestOnEveryStore, SaveWithoutChangeStillSaysSaved) {
    seed({{"甲", "1", "经理"}});
    openDialog();
    // Saving while browsing, with nothing pending, still reports the save.
    button("savebtn")->click();
    button("editbtn")->click(); // editing without typing is no change either
    button("savebtn")->click();
    EXPECT_EQ(prompter.texts(), (QStringList{kSaved, kSaved}));
    // Neither save changes the table.
    EXPECT_EQ(stored(), QStringList{"甲|1|经理"});
}

TEST_P(EpassTestOnEveryStore, DeleteAsksAndRemovesOnlyOnYes) {
    seed({{"甲", "1", "经理"}, {"乙", "2", "会计"}, {"丙", "3", "出纳"}});
    openDialog();
    clickGridRow(1);
    // The answer is set before the click because the dialog asks synchronously inside click().
    prompter.answer(Answer::No);
    button("delbtn")->click();
    ASSERT_EQ(prompter.messages.size(), 1);
    const auto& m = prompter.messages.first();
    EXPECT_EQ(m.caption, QStringLiteral("信息"));
    EXPECT_EQ(m.text, kQuestion);
    EXPECT_EQ(m.icon, Icon::Question);
    EXPECT_EQ(m.buttons, Buttons::YesNo);
    // Answering No leaves all three rows in place.
    EXPECT_EQ(stored().size(), 3);

    prompter.answer(Answer::Yes);
    button("delbtn")->click();
    // With Yes, the current row (乙) is removed from both the table and the grid.
    EXPECT_EQ(stored(), (QStringList{"甲|1|经理", "丙|3|出纳"}));
    EXPECT_EQ(gridRows(), (QStringList{"甲|经理", "丙|出纳"}));
    // After the delete, the grid's current row still agrees with the set's current row.
    EXPECT_EQ(dlg->grid()->currentIndex().row(), userqry->currentRow());
}

// The loop runs twice on the one seeded account: once browsing, and once with a pending edit
// started by typing.
TEST_P(EpassTestOnEveryStore, LastAccountIsNeverDeleted) {
    seed({{"甲", "", "经理"}});
    openDialog();
    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "while editing" : "browsing");
        // Messages are cleared per pass so each pass counts only its own.
        prompter.clear();
        if (editing)
            type(box("zwedit"), "X");
        button("delbtn")->click();
        ASSERT_EQ(prompter.messages.size(), 1); // no question first
        const auto& m = prompter.messages.first();
        EXPECT_EQ(m.caption, QStringLiteral("信息"));
        EXPECT_EQ(m.text, kKeepOne);
        EXPECT_EQ(m.icon, Icon::Warning);
        EXPECT_EQ(m.buttons, Buttons::Ok);
        // The empty seeded password reads as nothing between the bars, and the typed "X" is not
        // written on the editing pass.
        EXPECT_EQ(stored(), QStringList{"甲||经理"});
        EXPECT_EQ(userqry->rowCount(), 1);
    }
}

TEST_P(EpassTestOnEveryStore, DeletingANewRowBesideTheLastAccountDropsIt) {
    seed({{"甲", "", "经理"}});
    openDialog();
    // An inserted row next to the only stored account gets the delete question rather than the
    // keep-one warning.
    button("addbtn")->click();
    type(box("uedit"), "乙");
    button("delbtn")->click(); // answered Yes
    EXPECT_EQ(prompter.texts(), QStringList{kQuestion});
    // The insert is dropped rather than posted: the set browses again with one row, and the table
    // never held 乙.
    EXPECT_EQ(userqry->state(), State::Browse);
    EXPECT_EQ(userqry->rowCount(), 1);
    EXPECT_EQ(stored(), QStringList{"甲||经理"});
    EXPECT_EQ(gridRows(), QStringList{"甲|经理"});
}

TEST_P(EpassTestOnEveryStore, DeleteOnEmptyTableIsAnError) {
    seed({});
    openDialog();
    // deleteClick is called directly because there is no row to click. The question is asked
    // first, and the AppError comes only after it.
    EXPECT_THROW(dlg->deleteClick(), AppError);
    EXPECT_EQ(prompter.texts(), QStringList{kQuestion});
}

TEST_P(EpassTestOnEveryStore, PendingChangeSurvivesCloseAndIsSavedLater) {
    seed({{"甲", "1", "经理"}, {"乙", "2", "会计"}});
    openDialog();
    // Typing into the job box starts an edit on row 0 and appends 总 to the shown 经理.
    type(box("zwedit"), "总");
    button("closebtn")->click();
    // Closing hides the dialog but does not post or cancel: the set stays in Edit and the table is
    // unchanged.
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(userqry->state(), State::Edit);
    EXPECT_EQ(stored(), (QStringList{"甲|1|经理", "乙|2|会计"}));

    dlg->show();
    // Showing the same dialog again brings back the unsaved text in both the box and the grid.
    EXPECT_EQ(box("zwedit")->text(), QStringLiteral("经理总"));
    EXPECT_EQ(gridRows().first(), QStringLiteral("甲|经理总"));
    button("savebtn")->click();
    EXPECT_EQ(stored(), (QStringList{"甲|1|经理总", "乙|2|会计"}));
}

TEST_P(EpassTestOnEveryStore, ChoosingAnotherRowPostsThePendingChange) {
    seed({{"甲", "1", "经理"}, {"乙", "2", "会计"}});
    openDialog();
    type(box("uedit"), "丁");
    // Moving to another row posts the edit, so "丁" typed after 甲 is stored as 甲丁 without any save
    // click.
    clickGridRow(1);
    EXPECT_EQ(userqry->currentRow(), 1);
    EXPECT_EQ(userqry->state(), State::Browse);
    EXPECT_EQ(box("uedit")->text(), QStringLiteral("乙"));
    EXPECT_EQ(stored(), (QStringList{"甲丁|1|经理", "乙|2|会计"}));
}

TEST_P(EpassTestOnEveryStore, ModalRunEndsWithClose) {
    seed({{"甲", "1", "经理"}});
    userqry->open();
    TepassForm form(userqry.get());
    // A zero timer fires only once exec() runs its event loop, so the click happens while the
    // dialog is modal.
    QTimer::singleShot(0, &form,
                       [&] { QTest::mouseClick(form.findChild<QPushButton*>("closebtn"), Qt::LeftButton); });
    // If close does not end the run, done(42) ends it with a result that fails the Rejected check
    // below.
    QTimer::singleShot(3000, &form, [&] { form.done(42); }); // never hang
    EXPECT_EQ(form.exec(), QDialog::Rejected);
}

// When the pending change cannot be written (another copy of the program changed the account
// meanwhile), the error goes up and the grid shows the row that is still current.
TEST_P(EpassTestOnEveryStore, FailedPostKeepsGridOnTheCurrentRow) {
    seed({{"甲", "1", "经理"}, {"乙", "2", "会计"}});
    openDialog();
    type(box("uedit"), "丁");
    // The update goes through the program's own connection, changing 甲's name under the pending
    // edit.
    QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
    ASSERT_TRUE(q.exec(QStringLiteral("update usertable set 用户='别人' where 用户='甲'")));
    QTableView* grid = dlg->grid();
    // The current index is set through the selection model, as a grid click would do, and the
    // post's AppError leaves through that call.
    EXPECT_THROW(grid->selectionModel()->setCurrentIndex(grid->model()->index(1, 0),
                                                         QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows),
                 AppError);
    // After the failure, the set still stands on row 0 in Edit, the grid is moved back to row 0,
    // and the typed text is kept.
    EXPECT_EQ(userqry->currentRow(), 0);
    EXPECT_EQ(userqry->state(), State::Edit);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(box("uedit")->text(), QStringLiteral("甲丁"));
}

// A clerk types user, Tab, password, Tab, job title: each lands in its box, and the choice of no
// password comes after them, so the title is not typed into nowhere.
TEST_F(EpassTest, TabGoesFromUserToPasswordToJobTitleThenToNoPassword) {
    seed({{"甲", "1", "经理"}});
    openDialog();
    // Adding puts the focus in the user box, where the clerk starts typing.
    button("addbtn")->click();
    ASSERT_EQ(QApplication::focusWidget(), box("uedit"));
    auto* none = dlg->findChild<QCheckBox*>("nopass");
    const QList<QWidget*> order{box("uedit"), box("passedit"), box("zwedit"), none};
    const QStringList typed{"丙", "Pw", "出纳"};
    // On each pass the focus must already be in the next box of order, and Tab moves it on; after
    // the third pass it is on the no-password box.
    for (int i = 0; i < typed.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(QApplication::focusWidget(), order[i]);
        type(QApplication::focusWidget(), typed[i]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), none);
    // Tabbing onto the check box does not tick it, so the typed password is still saved.
    EXPECT_FALSE(none->isChecked());
    // Shift+Tab goes back the same way.
    QTest::keyClick(none, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), box("zwedit"));

    button("savebtn")->click();
    EXPECT_EQ(stored(), (QStringList{"甲|1|经理", "丙|<hash>|出纳"}));
    EXPECT_TRUE(PasswordHash::matches(storedPassword(1), "Pw"));
}
