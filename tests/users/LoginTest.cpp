/*
 * Checks the login dialog TloginForm over the fixture's record set. It covers the dialog's look,
 * the name list, how typed passwords are compared with hashed and plain stored values, the
 * warnings on failure, and how a modal run ends. shown() builds and shows a dialog owned by the
 * caller. choose() picks a list entry, which also moves the set to that account. tryLogin() types
 * a password, clicks 登录 and reads result(). An accepted login hides the dialog without a message.
 * A refused one records one warning in the prompter and leaves the dialog visible.
 */
#include "UsersFixture.h"

#include "data/RecordSet.h"
#include "sql/Schema.h"
#include "store/Database.h"
#include "users/TloginForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
using Icon = Prompter::Icon;
using Buttons = Prompter::Buttons;

class LoginTest : public UsersFixture {
protected:
    // A login dialog on screen and active, as the program shows it.
    std::unique_ptr<TloginForm> shown() {
        auto dlg = std::make_unique<TloginForm>(userqry.get());
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        return dlg;
    }
    // setCurrentIndex with -1 clears the choice.
    static void choose(TloginForm& dlg, int index) { dlg.userList()->setCurrentIndex(index); }
    // findText gives the first entry with that text, or -1 when there is none, so a missing name
    // clears the choice.
    static void choose(TloginForm& dlg, const QString& name) { choose(dlg, dlg.userList()->findText(name)); }
    // setText replaces whatever a previous try left in the box; result() is Accepted only if the
    // click ended the dialog with accept.
    static bool tryLogin(TloginForm& dlg, const QString& typed) {
        dlg.passwordBox()->setText(typed);
        dlg.loginButton()->click();
        return dlg.result() == QDialog::Accepted;
    }
};

// Every message the login dialog shows has the same caption and only an Ok button.
void expectMessage(const Prompter::Message& m, const QString& text, Icon icon) {
    EXPECT_EQ(m.caption, QStringLiteral("信息"));
    EXPECT_EQ(m.text, text);
    EXPECT_EQ(m.icon, icon);
    EXPECT_EQ(m.buttons, Buttons::Ok);
}
} // namespace

class LoginTestOnEveryStore : public EveryStore<LoginTest> {};
TRFP_ON_EVERY_STORE(LoginTestOnEveryStore);

TEST_P(LoginTestOnEveryStore, DialogShowsItsBoxesLabelsAndPanels) {
    seed({{"甲", "", "a"}, {"乙", "", "b"}, {"丙", "", "c"}});
    auto dlg = shown();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("登录"));
    const Qt::WindowFlags flags = dlg->windowFlags();
    // The title bar stays, but it has neither a close button nor a system menu.
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_EQ(dlg->font().family(), QStringLiteral("新宋体"));
    EXPECT_EQ(dlg->font().pixelSize(), 15);

    QStringList labels;
    for (QLabel* l : dlg->findChildren<QLabel*>())
        labels << l->text();
    for (const char* text : {" V3", "专业版", "用户ID:", "密  码："})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    // Only the two version labels are checked for bold teal text.
    for (QLabel* l : dlg->findChildren<QLabel*>()) {
        if (l->text() == QStringLiteral(" V3") || l->text() == QStringLiteral("专业版")) {
            EXPECT_TRUE(l->font().bold());
            EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(0, 128, 128));
        }
    }
    auto* status = dlg->findChild<QStatusBar*>();
    ASSERT_TRUE(status);
    QStringList panels;
    for (QLabel* l : status->findChildren<QLabel*>())
        panels << l->text();
    // The status bar carries exactly three label panels, and the third holds the hint about
    // choosing a user and the empty initial password.
    ASSERT_EQ(panels.size(), 3);
    EXPECT_EQ(panels.at(2), QStringLiteral("用户ID请选择，初始密码为空!"));

    EXPECT_EQ(dlg->loginButton()->text(), QStringLiteral("&L 登录"));
    EXPECT_EQ(dlg->exitButton()->text(), QStringLiteral("&X 退出"));
    EXPECT_EQ(dlg->passwordBox()->echoMode(), QLineEdit::Password);
    // The object names UID and upass find the same widgets as the accessors.
    EXPECT_EQ(dlg->findChild<QComboBox*>(QStringLiteral("UID")), dlg->userList());
    EXPECT_EQ(dlg->findChild<QLineEdit*>(QStringLiteral("upass")), dlg->passwordBox());

    // The names in the order of the set, none chosen.
    QStringList names;
    for (int i = 0; i < dlg->userList()->count(); ++i)
        names << dlg->userList()->itemText(i);
    EXPECT_EQ(names, (QStringList{"甲", "乙", "丙"}));
    // Index -1 means no name is chosen until the user picks one.
    EXPECT_EQ(dlg->userList()->currentIndex(), -1);
    EXPECT_TRUE(dlg->userList()->currentText().isEmpty());

    // Focus starts on 登录; Tab goes to 退出, the password box, the user list and round again.
    QList<QWidget*> order{dlg->loginButton(), dlg->exitButton(), dlg->passwordBox(), dlg->userList(),
                          dlg->loginButton()};
    EXPECT_EQ(QApplication::focusWidget(), order.first());
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order.at(i)) << "step " << i;
    }
    // The set is open from the dialog's show on.
    EXPECT_TRUE(userqry->isOpen());
}

TEST_P(LoginTestOnEveryStore, PasswordRules) {
    seed({{"无密码", QVariant(), "x"},
          {"空密码", QString(""), "x"},
          {"有空格", QString("  pw "), "x"},
          {"大小写", QString("Secret"), "x"},
          {"控制符", QString("\tab c\r\n"), "x"}});
    // typed is what goes into the password box for user, and accepted is whether the login must
    // pass.
    struct Case {
        const char* user;
        QString typed;
        bool accepted;
    };
    // From these cases: blanks, tab, CR and LF at both ends of either side are dropped before
    // comparing, so stored "  pw " accepts " pw\t ". Inner blanks count ("p w" is refused) and
    // case counts. A trailing U+3000 is not dropped. A stored empty string accepts "   ", but a
    // NULL password accepts only an exactly empty box.
    const Case cases[] = {
        {"无密码", "", true},
        {"无密码", " ", false},
        {"无密码", "x", false},
        {"空密码", "", true},
        {"空密码", "   ", true},
        {"空密码", "x", false},
        {"有空格", "pw", true},
        {"有空格", " pw\t ", true},
        {"有空格", "p w", false},
        {"有空格", "  pw ", true},
        {"有空格", QString::fromUtf8("pw\u3000"), false},
        {"大小写", "Secret", true},
        {"大小写", "secret", false},
        {"大小写", "SECRET", false},
        {"控制符", "ab c", true},
        {"控制符", "abc", false},
    };
    // The same rules on the hashes the program stores, and on plain values an older copy of the
    // program may still write into the store while this one runs.
    for (bool hashed : {true, false}) {
        SCOPED_TRACE(hashed ? "hashed" : "plain");
        // Reopening the database turns the plain seeds into hashes: NULL stays NULL, while even
        // the empty string becomes a hash.
        if (hashed) {
            Database::close();
            Database::open();
            EXPECT_EQ(stored(), (QStringList{"无密码|<null>|x", "空密码|<hash>|x", "有空格|<hash>|x",
                                             "大小写|<hash>|x", "控制符|<hash>|x"}));
        } else {
            // The plain pass seeds again without reopening the database, so the values stay in the
            // table as typed.
            seed({{"无密码", QVariant(), "x"},
                  {"空密码", QString(""), "x"},
                  {"有空格", QString("  pw "), "x"},
                  {"大小写", QString("Secret"), "x"},
                  {"控制符", QString("\tab c\r\n"), "x"}});
        }
        // Closing the set lets the next shown dialog reopen it over the rows as they now stand.
        userqry->close();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.user) + " / '" + c.typed.toStdString() + "'");
            prompter.clear();
            auto dlg = shown();
            choose(*dlg, QString::fromUtf8(c.user));
            // Choosing the name must have moved the set to that account before the password is
            // tried.
            ASSERT_EQ(userqry->value(QStringLiteral("用户")).toString(), QString::fromUtf8(c.user));
            EXPECT_EQ(tryLogin(*dlg, c.typed), c.accepted);
            if (c.accepted) {
                EXPECT_TRUE(prompter.messages.isEmpty());
                EXPECT_FALSE(dlg->isVisible());
            } else {
                ASSERT_EQ(prompter.messages.size(), 1);
                expectMessage(prompter.messages.first(), QStringLiteral("密码不正确,请重新输入!"),
                              Icon::Warning);
                // A refused login keeps the dialog up for another try.
                EXPECT_TRUE(dlg->isVisible());
            }
        }
    }
}

TEST_P(LoginTestOnEveryStore, NoUserChosenIsAskedFor) {
    // The first pass uses the table as the fixture left it, which holds exactly one account by the
    // count check below; the second pass empties it.
    for (bool emptyTable : {false, true}) {
        SCOPED_TRACE(emptyTable ? "empty table" : "nothing chosen");
        if (emptyTable)
            seed({});
        prompter.clear();
        auto dlg = shown();
        EXPECT_EQ(dlg->userList()->count(), emptyTable ? 0 : 1);
        // Logging in with no name chosen is refused with a warning, both when there are names to
        // choose from and when there are none.
        EXPECT_FALSE(tryLogin(*dlg, ""));
        ASSERT_EQ(prompter.messages.size(), 1);
        expectMessage(prompter.messages.first(), QStringLiteral("请先选择用户ID!"), Icon::Warning);
        EXPECT_TRUE(dlg->isVisible());
        // Dialog and set are closed so the next pass shows a fresh dialog that reopens the set
        // over the emptied table.
        dlg->close();
        userqry->close();
    }
}

TEST_P(LoginTestOnEveryStore, WrongPasswordPutsFocusInPasswordBoxAndAllowsRetries) {
    seed({{"张三", "abc", "x"}});
    auto dlg = shown();
    choose(*dlg, "张三");
    QList<QWidget*> focusAtMessage;
    // The focus is recorded when each message is raised, showing that the focus is moved to the
    // password box before the warning, not after it.
    prompter.onMessage = [&](const Prompter::Message&) { focusAtMessage << QApplication::focusWidget(); };
    for (const char* wrong : {"abd", "ab", "ABC", "x"}) {
        EXPECT_FALSE(tryLogin(*dlg, wrong));
        EXPECT_EQ(dlg->passwordBox()->text(), QString::fromUtf8(wrong)); // the typed text stays
    }
    ASSERT_EQ(focusAtMessage.size(), 4);
    for (QWidget* w : focusAtMessage)
        EXPECT_EQ(w, dlg->passwordBox());
    // Four refusals do not block a fifth, correct try.
    EXPECT_TRUE(tryLogin(*dlg, "abc"));
}

TEST_P(LoginTestOnEveryStore, SameNameTwiceChecksTheFirstAccount) {
    seed({{"李四", "first", "a"}, {"王五", "", "b"}, {"李四", "second", "c"}});
    auto dlg = shown();
    ASSERT_EQ(dlg->userList()->count(), 3);
    // Choosing the list's third entry by index, a second 李四, still moves the set to row 0, the
    // first row with that name.
    choose(*dlg, 2); // the second 李四 in the list
    EXPECT_EQ(dlg->userList()->currentText(), QStringLiteral("李四"));
    EXPECT_EQ(userqry->currentRow(), 0);
    // So only the first account's password is accepted.
    EXPECT_FALSE(tryLogin(*dlg, "second"));
    EXPECT_TRUE(tryLogin(*dlg, "first"));
}

TEST_P(LoginTestOnEveryStore, TypingFirstLettersChoosesAUser) {
    seed({{"alice", "a", ""}, {"bob", "b", ""}, {"管理员", "", ""}, {"管家", "g", ""}});
    struct Case {
        QString typed;
        QString name;
        QString password;
    };
    const Case cases[] = {{"b", "bob", "b"}, {"B", "bob", "b"}, {"管", "管理员", ""}, {"管家", "管家", "g"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        auto dlg = shown();
        dlg->userList()->setFocus();
        // Keys typed into the combo box choose the first entry starting with them,
        // case-insensitively ("B" gives bob); "管" gives 管理员, the earlier of the two, and "管家"
        // narrows to 管家.
        type(dlg->userList(), c.typed);
        EXPECT_EQ(dlg->userList()->currentText(), c.name);
        // The set follows the keyboard choice as it does a mouse choice.
        EXPECT_EQ(userqry->value(QStringLiteral("用户")).toString(), c.name);
        EXPECT_TRUE(tryLogin(*dlg, c.password));
    }
}

// The dialog run modally as the main window runs it: the result tells the main window whether
// to go on or to end the program.
TEST_P(LoginTestOnEveryStore, ModalRunEndsWithLoginOrExit) {
    struct Case {
        const char* what;
        std::function<void(TloginForm&)> act;
        int result;
    };
    // No test seeds here, so the first case relies on the store's first account, found by
    // Schema::firstAccountName, logging in with an empty box.
    const Case cases[] = {
        {"first account, empty password",
         [](TloginForm& d) {
             d.userList()->setCurrentIndex(d.userList()->findText(Schema::firstAccountName()));
             QTest::mouseClick(d.loginButton(), Qt::LeftButton);
         },
         QDialog::Accepted},
        {"退出", [](TloginForm& d) { QTest::mouseClick(d.exitButton(), Qt::LeftButton); }, QDialog::Rejected},
        {"Alt+X", [](TloginForm& d) { QTest::keyClick(&d, Qt::Key_X, Qt::AltModifier); }, QDialog::Rejected},
        {"Esc", [](TloginForm& d) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
         QDialog::Rejected},
        {"close request", [](TloginForm& d) { d.close(); }, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh dialog per case, since each run ends it.
        TloginForm dlg(userqry.get());
        // The zero timer fires inside exec()'s event loop, so the action reaches the dialog while
        // it runs modally.
        QTimer::singleShot(0, &dlg, [&] {
            // Shortcuts and the focus work in the active window only.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
            c.act(dlg);
        });
        QTimer::singleShot(3000, &dlg, [&] { dlg.done(42); }); // never hang: 42 = not left
        EXPECT_EQ(dlg.exec(), c.result);
    }
}
