/*
 * Checks on each store that saving an account another connection deleted is refused, and tests
 * both answers to the prompt. Each case reseeds the table. A second RecordSet on the connection
 * "other" deletes 张三 and appends 李四, then the dialog changes 张三's 职务 and saves. The thrown error
 * goes through ConflictPrompt::report, and the scripted answer decides the outcome.
 */
#include "UsersFixture.h"

#include "common/AppError.h"
#include "data/RecordSet.h"
#include "databound/ConflictPrompt.h"
#include "databound/FieldEdit.h"
#include "sql/Schema.h"
#include "users/TepassForm.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QTableView>
#include <QTest>

// Another copy of the program deleted the account this one is changing, and added another,
// which the store numbers anew. Saving is refused; the user keeps the edit or re-reads.
namespace {
using Answer = Prompter::Answer;
using State = RecordSet::State;

TEST_P(UsersOnEveryStore, SavingAnAccountAnotherCopyReplacedOffersToKeepOrReload) {
    const struct {
        const char* name;
        Answer answer;
        State state;
        QString job;        // in the 职务 box afterwards
        QStringList listed; // the dialog's grid afterwards
        QString clipboard;
    } cases[] = {
        {"keep", Answer::No, State::Edit, "会计", {"管理员|管理员", "张三|会计"}, "before"},
        {"reload", Answer::Yes, State::Browse, "管理员", {"管理员|管理员"}, "职务: 会计"},
    };
    // The second connection is opened once and serves both cases.
    ASSERT_TRUE(store->openOther("other").isOpen());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seed({{"管理员", "", "管理员"}, {"张三", QVariant(), "出纳"}});
        // Re-opening makes this copy read the freshly seeded rows.
        userqry->close();
        userqry->open();
        TepassForm dlg(userqry.get());
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        ASSERT_TRUE(userqry->locate("用户", "张三"));
        {
            RecordSet theirs("userqry", nullptr, "other");
            theirs.setSql("select * from usertable order by 编号");
            theirs.setBaseTable("usertable", Schema::keyColumn());
            theirs.open();
            ASSERT_TRUE(theirs.locate("用户", "张三"));
            theirs.Delete();
            theirs.Append();
            theirs.setValue("用户", "李四");
            theirs.setValue("密码", "");
            theirs.setValue("职务", "出纳");
            theirs.UpdateBatch();
        }
        auto* job = dlg.findChild<FieldEdit*>("zwedit");
        job->setFocus();
        job->selectAll();
        // The text is typed with key events, so the dialog sees an edit of its own.
        type(job, "会计");
        // A marker, so the test can tell whether the reload put anything on the clipboard.
        QGuiApplication::clipboard()->setText("before");
        prompter.clear();
        prompter.answer(c.answer);
        // saveClick throws on the conflict; report shows the prompt, which takes the scripted
        // answer.
        try {
            dlg.saveClick();
        } catch (const AppError& e) {
            ConflictPrompt::report(e);
        }
        ASSERT_EQ(prompter.messages.size(), 1) << prompter.texts().join('|').toStdString();
        EXPECT_TRUE(
            prompter.messages[0].text.startsWith(QStringLiteral("该记录已被其他用户修改或删除，未保存。")));
        EXPECT_EQ(userqry->state(), c.state);
        EXPECT_EQ(job->text(), c.job);
        QStringList listed;
        const QAbstractItemModel* m = dlg.grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            listed << m->index(r, 0).data().toString() + "|" + m->index(r, 1).data().toString();
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);
        // The account the other copy added is untouched.
        EXPECT_EQ(stored(), QStringList({"管理员||管理员", "李四|<null>|出纳"}));
    }
    // The connection is closed before removeDatabase drops its name, so the next test can use
    // "other" again.
    QSqlDatabase::database("other", false).close();
    QSqlDatabase::removeDatabase("other");
}

} // namespace
