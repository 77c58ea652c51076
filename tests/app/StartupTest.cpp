#include "FormControls.h"
#include "MainWindowFixture.h"

#include "app/DocumentKind.h"
#include "app/TForm1.h"
#include "common/AppError.h"
#include "common/AppTitle.h"
#include "data/RecordSet.h"
#include "databound/FieldEdit.h"
#include "kinds/KindForm.h"
#include "store/Database.h"
#include "users/TepassForm.h"
#include "users/TloginForm.h"

#include <QClipboard>
#include <QDateEdit>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

QStringList templateNames(TForm1& w) {
    QStringList names;
    for (int k = 1; k <= 4; ++k)
        names << Controls::templateNameEdit(*w.kind(k)->form())->text();
    return names;
}

QList<bool> openSets(TForm1& w) {
    QList<bool> open;
    for (int k = 1; k <= 4; ++k)
        open << w.kind(k)->query()->isOpen();
    return open;
}

TEST_F(MainWindowTest, StartsInOrderFromANewInstallation) {
    window = std::make_unique<TForm1>();
    EXPECT_TRUE(QFile::exists(install.file("trfp.db")));
    QStringList atLogin;
    window->setLoginRunner([&] {
        // The first tab came into view before the login: only its template is loaded.
        atLogin = templateNames(*window);
        EXPECT_EQ(openSets(*window), QList<bool>({false, false, false, false}));
        return true;
    });
    ASSERT_TRUE(window->firstShow());
    EXPECT_EQ(atLogin, QStringList({"进口单1", "", "", ""}));
    EXPECT_EQ(templateNames(*window), QStringList({"进口单1", "进口单2", "进口单3", "支票"}));
    EXPECT_EQ(window->kind(4)->form()->datePicker()->date(), QDate::currentDate());
    EXPECT_EQ(window->kind(4)->form()->edit("z18")->text(), QString());

    // The activation opens the four sets in order.
    QStringList opened;
    for (int k = 1; k <= 4; ++k)
        QObject::connect(window->kind(k)->query(), &RecordSet::opened,
                         [&opened, k] { opened << QString::number(k); });
    window->FormActivate();
    EXPECT_EQ(opened, QStringList({"1", "2", "3", "4"}));
    // A second activation leaves the open sets alone.
    window->FormActivate();
    EXPECT_EQ(opened.size(), 4);
    // Showing the window again does not repeat the first show.
    EXPECT_TRUE(window->firstShow());
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('|').toStdString();
}

TEST_F(MainWindowTest, FrameHoldsTheToolbarTheSevenTabsAndTheStatusBar) {
    start();
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("澜捷进出口单据打印软件V3专业版")));
    EXPECT_EQ(window->font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(window->font().pixelSize(), 15);

    auto* toolbar = window->findChild<QToolBar*>("RzToolbar1");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->height(), 53);
    QStringList buttons;
    for (QAction* a : toolbar->actions())
        if (auto* b = qobject_cast<QToolButton*>(toolbar->widgetForAction(a))) {
            buttons << b->objectName() + ' ' + b->text();
            EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            EXPECT_FALSE(b->icon().isNull());
        }
    EXPECT_EQ(buttons, QStringList({"yh 用户管理", "hlp 帮助", "bk 数据备份", "tc 退出"}));
    auto* hint = toolbar->findChild<QLabel*>("Label8");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QStringLiteral("设置：1.按住 Ctrl  调整打印位置；\n"
                                           "      2.按住 Shift 调整宽度和高度；\n"
                                           "      3.双击设置字体，大小。"));
    EXPECT_EQ(hint->font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(hint->font().pixelSize(), 12);
    hint->ensurePolished();
    EXPECT_EQ(hint->palette().color(hint->foregroundRole()), QColor(Qt::red));

    QTabWidget* pgc = window->pages();
    EXPECT_EQ(pgc->objectName(), "pgc");
    EXPECT_EQ(window->centralWidget(), pgc);
    QStringList tabs;
    for (int i = 0; i < pgc->count(); ++i)
        tabs << pgc->widget(i)->objectName() + ' ' + pgc->tabText(i);
    EXPECT_EQ(tabs, QStringList({"TabSheet3 进出口申报单", "TabSheet4 进出口申报单明细", "TabSheet5 进口准照",
                                 "TabSheet6 进口准照明细", "TabSheet7 附件",
                                 QString::fromUtf8("TabSheet8 附件明\u7D30"), "jzd 支票打印"}));
    EXPECT_EQ(pgc->currentIndex(), 0);
    ASSERT_NE(window->statusBar(), nullptr);
    EXPECT_EQ(window->statusBar()->objectName(), "RzStatusBar1");
}

// The support details in the caption, the toolbar, the status bar and the login's status bar
// point to the help document; none of them is a placeholder address or a telephone number that
// could be a stranger's.
TEST_F(MainWindowTest, SupportDetailsPointToTheHelpDocument) {
    start();
    auto labels = [](QWidget* w) {
        QString all;
        for (QLabel* l : w->findChildren<QLabel*>())
            all += l->text() + QLatin1Char('\n');
        return all;
    };
    const QStringList places{
        window->windowTitle(),
        window->findChild<QToolBar*>("RzToolbar1")->findChild<QLabel*>("contact")->text(),
        labels(window->statusBar()), labels(window->loginForm()->findChild<QStatusBar*>("StatusBar1"))};
    // Seven digits or more, however grouped, would be somebody's line.
    static const QRegularExpression phone(QStringLiteral("\\d[\\d\\s-]{5,}\\d"));
    for (const QString& t : places) {
        EXPECT_TRUE(t.contains(QStringLiteral("帮助"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QLatin1Char('@')) || t.contains(QStringLiteral("example")))
            << t.toStdString();
        EXPECT_FALSE(phone.match(t).hasMatch()) << t.toStdString();
    }
}

// Keyboard focus coming into a form tab assigns its template name again.
TEST_F(MainWindowTest, FocusEnteringAFormTabAssignsItsTemplateName) {
    start();
    showTab(QStringLiteral("进口准照"));
    KindForm* permit = form(2);
    QLineEdit* kname = Controls::templateNameEdit(*permit);
    window->findChild<QToolBar*>("RzToolbar1")->setFocus();
    kname->setText(QStringLiteral("别的模板"));
    Controls::hxEdit(*permit)->setFocus();
    EXPECT_EQ(kname->text(), QStringLiteral("进口单2"));
}

TEST_F(MainWindowTest, LeavingTheLoginLeavesTheWindowUnused) {
    start(false);
    EXPECT_EQ(loginRuns, 1);
    EXPECT_TRUE(window->exiting());
    EXPECT_EQ(templateNames(*window), QStringList({"进口单1", "", "", ""}));
    window->FormActivate();
    EXPECT_EQ(openSets(*window), QList<bool>({false, false, false, false}));
    // Ending the program asks nothing.
    window->close();
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// A store that cannot be opened is reported, and the start goes on: the first tab's show and
// the show after the login each report their own failure instead of ending the program.
TEST_F(MainWindowTest, AStoreThatCannotBeOpenedIsReportedAndTheStartGoesOn) {
    install.write("trfp.db", QByteArray("no database in here\n").repeated(100));
    window = std::make_unique<TForm1>();
    window->setLoginRunner([this] {
        ++loginRuns;
        return true;
    });
    ASSERT_TRUE(window->firstShow());
    EXPECT_EQ(loginRuns, 1);
    const QString notOpen = QStringLiteral("数据库未打开，无法执行此操作。");
    ASSERT_EQ(prompter.messages.size(), 3) << prompter.texts().join('|').toStdString();
    for (const Prompter::Message& m : prompter.messages) {
        EXPECT_EQ(m.caption, QStringLiteral("澜捷进出口单据打印软件V3 专业版"));
        EXPECT_EQ(m.icon, Prompter::Icon::Stop);
    }
    EXPECT_TRUE(prompter.messages[0].text.contains(QStringLiteral("不是本程序可用的数据库")))
        << prompter.messages[0].text.toStdString();
    // The first tab before the login, then the show handler after it, stopped at the first
    // template it could not read.
    EXPECT_EQ(prompter.messages[1].text, notOpen);
    EXPECT_EQ(prompter.messages[2].text, notOpen);
    // The activation raises its own error, which the application object shows; closing that box
    // activates the window again, and the same failure is not raised a second time.
    EXPECT_THROW(window->FormActivate(), AppError);
    EXPECT_NO_THROW(window->FormActivate());
    EXPECT_EQ(window->kind(4)->form()->datePicker()->date(), QDate::currentDate());
    EXPECT_EQ(openSets(*window), QList<bool>({false, false, false, false}));
}

// A damaged or foreign store that lacks record tables: the activation opens every kind it can,
// reports each missing table once by name, and opens it as soon as it is there.
TEST_F(MainWindowTest, ActivationOpensEveryKindItCanAndReportsEachMissingTableOnce) {
    Database::open();
    {
        QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
        ASSERT_TRUE(q.exec("alter table jk2 rename to jk2_saved"));
        ASSERT_TRUE(q.exec("drop table jk3"));
    }
    window = std::make_unique<TForm1>();
    window->setLoginRunner([] { return true; });
    ASSERT_TRUE(window->firstShow());
    prompter.clear();
    try {
        window->FormActivate();
        FAIL() << "nothing reported";
    } catch (const AppError& e) {
        const QStringList lines = e.text().split('\n');
        ASSERT_EQ(lines.size(), 2) << e.text().toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("无法打开记录表“jk2”："))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains("no such table: jk2")) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("无法打开记录表“jk3”："))) << lines[1].toStdString();
    }
    EXPECT_EQ(openSets(*window), QList<bool>({true, false, false, true}));
    // Closing the error box activates the window again: nothing new to report.
    EXPECT_NO_THROW(window->FormActivate());

    {
        QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
        ASSERT_TRUE(q.exec("alter table jk2_saved rename to jk2"));
    }
    EXPECT_NO_THROW(window->FormActivate());
    EXPECT_EQ(openSets(*window), QList<bool>({true, true, false, true}));
}

TEST_F(MainWindowTest, TypingIntoAnEmptyKindStartsItsFirstRowAndEditsSurviveActivation) {
    start();
    showTab(QStringLiteral("进出口申报单"));
    RecordSet* jk1 = window->kind(1)->query();
    ASSERT_EQ(jk1->rowCount(), 0);
    FieldEdit* e1 = form(1)->edit("e1");
    e1->setFocus();
    QTest::keyClicks(e1, QStringLiteral("ABC"));
    EXPECT_EQ(jk1->state(), RecordSet::State::Insert);
    EXPECT_EQ(jk1->rowCount(), 1);
    EXPECT_EQ(jk1->value(0, jk1->columnIndex("e1")).toString(), QStringLiteral("ABC"));

    // Activation again, and the user administration opened and closed: the edit is still there.
    window->FormActivate();
    QTimer::singleShot(0, window->passForm(), [this] { window->passForm()->closeClick(); });
    window->yhClick();
    EXPECT_EQ(jk1->state(), RecordSet::State::Insert);
    EXPECT_EQ(e1->text(), QStringLiteral("ABC"));
    EXPECT_EQ(jk1->value(0, jk1->columnIndex("e1")).toString(), QStringLiteral("ABC"));
}

class CloseQuestionTest : public MainWindowTest {
protected:
    void SetUp() override {
        start();
        showTab(QStringLiteral("进出口申报单"));
        jk1 = window->kind(1)->query();
        id = insertRow("jk1", {{"e1", "old"}});
        jk1->close();
        jk1->open();
    }
    void changeE1() {
        FieldEdit* e1 = form(1)->edit("e1");
        e1->setFocus();
        e1->selectAll();
        QTest::keyClicks(e1, QStringLiteral("new"));
        ASSERT_TRUE(jk1->isModified());
    }
    RecordSet* jk1 = nullptr;
    qint64 id = 0;
};

TEST_F(CloseQuestionTest, AnUnsavedChangeIsSavedDroppedOrKeptAsTheUserAnswers) {
    changeE1();
    prompter.answer(Prompter::Answer::Cancel);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(prompter.messages.size(), 1);
    const Prompter::Message& m = prompter.messages[0];
    EXPECT_EQ(m.caption, QStringLiteral("提示信息"));
    EXPECT_EQ(m.text, QStringLiteral("当前单据有未保存的修改，是否保存？"));
    EXPECT_EQ(m.icon, Prompter::Icon::Question);
    EXPECT_EQ(m.buttons, Prompter::Buttons::YesNoCancel);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(jk1->isModified());

    prompter.answer(Prompter::Answer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(stored("jk1", id, "e1").toString(), QStringLiteral("new"));
}

TEST_F(CloseQuestionTest, NoLeavesTheStoreAndAnUnchangedEditAsksNothing) {
    changeE1();
    prompter.answer(Prompter::Answer::No);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(stored("jk1", id, "e1").toString(), QStringLiteral("old"));
}

// Another copy saved the same document meanwhile: saving on close meets the conflict. Either
// choice keeps the window open; re-reading shows the stored document and the next close asks
// nothing.
TEST_F(CloseQuestionTest, ASaveOnCloseThatConflictsKeepsTheWindowOpen) {
    const struct {
        const char* name;
        Prompter::Answer choice;
        QString shown;  // e1 afterwards
        bool asksAgain; // the next close asks about unsaved changes again
        QString clipboard;
    } cases[] = {
        {"keep", Prompter::Answer::No, "new", true, "before"},
        {"reload", Prompter::Answer::Yes, "theirs", false, "e1: new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        jk1->cancel();
        QSqlQuery(QSqlDatabase::database(Database::connectionName()))
            .exec(QStringLiteral("update jk1 set e1 = 'old' where 编号 = %1").arg(id));
        jk1->close();
        jk1->open();
        changeE1();
        QSqlQuery(QSqlDatabase::database(Database::connectionName()))
            .exec(QStringLiteral("update jk1 set e1 = 'theirs' where 编号 = %1").arg(id));
        QGuiApplication::clipboard()->setText("before");
        prompter.clear();
        prompter.answer(Prompter::Answer::Yes); // save the changes
        prompter.answer(c.choice);
        EXPECT_FALSE(window->close());
        ASSERT_EQ(prompter.messages.size(), 2) << prompter.texts().join('|').toStdString();
        EXPECT_TRUE(
            prompter.messages[1].text.startsWith(QStringLiteral("该记录已被其他用户修改或删除，未保存。")));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(form(1)->edit("e1")->text(), c.shown);
        EXPECT_EQ(jk1->isModified(), c.asksAgain);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);
        EXPECT_EQ(stored("jk1", id, "e1").toString(), QStringLiteral("theirs"));
    }
    prompter.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('|').toStdString();
}

TEST_F(CloseQuestionTest, AnEditWithoutChangeClosesWithoutAQuestion) {
    jk1->Edit();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('|').toStdString();
}

} // namespace

namespace {

TEST_F(MainWindowTest, ShowingTheChequeTabStartsAChequeThatSavingUntouchedDrops) {
    start();
    showTab(QStringLiteral("支票打印"));
    RecordSet* jk4 = window->kind(4)->query();
    EXPECT_EQ(jk4->state(), RecordSet::State::Insert);
    EXPECT_EQ(jk4->rowCount(), 1);
    QTest::mouseClick(form(4)->saveButton(), Qt::LeftButton);
    EXPECT_EQ(jk4->state(), RecordSet::State::Browse);
    EXPECT_EQ(jk4->rowCount(), 0);
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('|').toStdString();
}

} // namespace
