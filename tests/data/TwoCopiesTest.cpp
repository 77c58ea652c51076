/*
 * Tests how RecordSet guards saves and deletes when two copies of the program share one store.
 * "mine" and "theirs" list the same table on separate connections. A save or delete by one that
 * meets a row the other changed or removed must throw RecordConflict with a fixed text naming the
 * set, and must leave the store as the other copy wrote it. Resync is expected to re-read the
 * current row and end the edit. The fixtures reset the rows and reopen both sets before each case,
 * and every test runs on each store kind through EveryStore.
 */
#include "DataTestSupport.h"
#include "common/AppError.h"
#include "data/RecordConflict.h"
#include "data/RecordSet.h"
#include "sql/Schema.h"

#include <functional>

// Two copies of the program on one store: each has its own connection and its own snapshot.
namespace {

using State = RecordSet::State;

// The exact texts a refused save and a refused delete must carry.
const QString kNotSaved = QStringLiteral("该记录已被其他用户修改或删除，未保存。");
const QString kNotDeleted = QStringLiteral("该记录已被其他用户修改，未删除。");

class TwoCopiesTest : public OtherCopyTest {
protected:
    // Closes both sets in the overriding closeSets.
    void closeSets() override {
        mine.close();
        theirs.close();
    }
    // Both copies list the same table, as read now.
    void openBoth(const QString& sql, const QString& table, const QString& key) {
        // Each set is closed first, so reset can reopen both with fresh snapshots for every case.
        for (RecordSet* s : {&mine, &theirs}) {
            s->close();
            s->setSql(sql);
            s->setBaseTable(table, key);
            s->open();
        }
    }
    // `f` is refused as a conflict with this text, naming my set.
    void expectConflict(const QString& text, const std::function<void()>& f) {
        try {
            f();
            ADD_FAILURE() << "no conflict reported";
        } catch (const RecordConflict& e) {
            EXPECT_EQ(e.text(), text);
            EXPECT_EQ(e.recordSet(), &mine);
        } catch (const AppError& e) {
            // Any other AppError is a failure that shows its text. Exceptions of other types are
            // not caught here and reach the test.
            ADD_FAILURE() << "not reported as a conflict: " << e.text().toStdString();
        }
    }
    // One column of every row of a set, Null as "".
    static QStringList rows(const RecordSet& s, const QString& columnName) {
        QStringList out;
        // Values are read by column index, and toString turns a Null into "".
        const int c = s.columnIndex(columnName);
        for (int r = 0; r < s.rowCount(); ++r)
            out << s.value(r, c).toString();
        return out;
    }

    RecordSet mine{"jk1qry"};
    // The third argument puts "theirs" on the "other" connection, so it reads and writes like a
    // second copy of the program.
    RecordSet theirs{"jk1qry", nullptr, "other"};
};

class TwoCopiesOfADocument : public TwoCopiesTest {
protected:
    void SetUp() override {
        TwoCopiesTest::SetUp();
        // Each test starts with the two rows 'a' and 'b', read by both sets.
        reset();
    }
    void reset() {
        exec("delete from jk1");
        exec("insert into jk1 (m1) values ('a')");
        exec("insert into jk1 (m1) values ('b')");
        openBoth("select * from jk1 order by 编号", "jk1", "编号");
    }
    // Every jk1 m1 value as stored, in key order, with Null shown as ''.
    QStringList stored() const { return column("select coalesce(m1, '') from jk1 order by 编号"); }
};
class TwoCopiesOfADocumentOnEveryStore : public EveryStore<TwoCopiesOfADocument> {};
TRFP_ON_EVERY_STORE(TwoCopiesOfADocumentOnEveryStore);

TEST_P(TwoCopiesOfADocumentOnEveryStore, ChangedRowIsReportedNotOverwritten) {
    theirs.Edit();
    theirs.setValue("m1", "theirs");
    theirs.UpdateBatch();

    mine.Edit();
    mine.setValue("m1", "mine");
    // The save is refused, yet mine stays in Edit with the typed value, so the user loses nothing.
    expectConflict(kNotSaved, [&] { mine.UpdateBatch(); });
    EXPECT_EQ(mine.state(), State::Edit);
    EXPECT_EQ(mine.value("m1").toString(), "mine");
    // Moving to another row during an edit saves first, so it meets the same conflict and the row
    // does not change.
    expectConflict(kNotSaved, [&] { mine.setCurrentRow(1); });
    EXPECT_EQ(mine.currentRow(), 0);
    EXPECT_EQ(stored(), QStringList({"theirs", "b"}));
}

// An edit is written only into the row as it was read: another copy's change of any column, or
// another document saved under the same number, makes it a conflict.
TEST_P(TwoCopiesOfADocumentOnEveryStore, EditOfARowThatIsNotTheOneReadIsAConflict) {
    // On the server, the key column takes an explicit number only with this clause. The file store
    // needs none.
    const QString overriding = storeKind() == StoreKind::Server ? "overriding system value" : "";
    QVariant key; // of the document both copies show
    const struct {
        const char* name;
        std::function<void()> theirs;
        bool conflict;
    } cases[] = {
        {"nothing changed", [] {}, false},
        {"another column changed",
         [&] {
             theirs.Edit();
             theirs.setValue("m1", "theirs");
             theirs.UpdateBatch();
         },
         true},
        {"changed and changed back",
         [&] {
             theirs.Edit();
             theirs.setValue("c1", true);
             theirs.UpdateBatch();
             theirs.Edit();
             theirs.setValue("c1", QVariant());
             theirs.UpdateBatch();
         },
         false},
        {"another document under the same number",
         [&] {
             // Keeps the number and m1 'a' and changes only e1, so the row differs from the one
             // read in a single column.
             exec("delete from jk1 where 编号 = ?", {key});
             exec(QStringLiteral("insert into jk1 (编号, m1, e1) %1 values (?, 'a', '另一份')")
                      .arg(overriding),
                  {key});
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // The key is read again after each reset, because reset inserts the rows under new
        // numbers.
        key = mine.value("编号");
        c.theirs();
        mine.Edit();
        mine.setValue("e2", "mine");
        if (c.conflict) {
            expectConflict(kNotSaved, [&] { mine.UpdateBatch(); });
            EXPECT_EQ(mine.state(), State::Edit);
            // Neither row got e2, so the refused edit wrote nothing.
            EXPECT_EQ(column("select coalesce(e2, '') from jk1 order by 编号"), QStringList({"", ""}));
        } else {
            EXPECT_NO_THROW(mine.UpdateBatch());
            EXPECT_EQ(column("select coalesce(e2, '') from jk1 order by 编号"), QStringList({"mine", ""}));
        }
        // Ends my edit before the next case resets the rows.
        mine.cancel();
    }
}

// Either copy can be the one that is told: after re-reading, mine saves, and the other copy's
// edit of the same column made before that is refused in its turn.
TEST_P(TwoCopiesOfADocumentOnEveryStore, ConflictsAreReportedBothWays) {
    theirs.Edit();
    theirs.setValue("m1", "theirs");
    theirs.UpdateBatch();
    mine.Edit();
    mine.setValue("m1", "mine");
    expectConflict(kNotSaved, [&] { mine.UpdateBatch(); });

    // The other copy starts its edit before mine re-reads and saves, so its edit rests on a row
    // that is no longer stored.
    theirs.Edit();
    theirs.setValue("m1", "theirs again");
    // Resync takes in the stored row, so the edit that follows no longer conflicts.
    mine.Resync();
    mine.Edit();
    mine.setValue("m1", "mine");
    mine.UpdateBatch();
    EXPECT_EQ(stored(), QStringList({"mine", "b"}));
    try {
        theirs.UpdateBatch();
        ADD_FAILURE() << "the other copy overwrote my save";
    } catch (const RecordConflict& e) {
        EXPECT_EQ(e.text(), kNotSaved);
        // This conflict names theirs, because theirs is the set whose save was refused.
        EXPECT_EQ(e.recordSet(), &theirs);
    }
    EXPECT_EQ(theirs.state(), State::Edit);
    EXPECT_EQ(stored(), QStringList({"mine", "b"}));
}

TEST_P(TwoCopiesOfADocumentOnEveryStore, DeletedRowIsReported) {
    theirs.setCurrentRow(1);
    theirs.Delete();
    mine.setCurrentRow(1);
    mine.Edit();
    mine.setValue("m1", "mine");
    expectConflict(kNotSaved, [&] { mine.UpdateBatch(); });
    EXPECT_EQ(mine.state(), State::Edit);
    EXPECT_EQ(stored(), QStringList{"a"});
    // Deleting a row that is already gone just removes it from the list.
    mine.cancel();
    mine.Delete();
    EXPECT_EQ(rows(mine, "m1"), QStringList{"a"});
}

TEST_P(TwoCopiesOfADocumentOnEveryStore, SnapshotDoesNotSeeOtherCopysRows) {
    theirs.Append();
    theirs.setValue("m1", "c");
    theirs.UpdateBatch();
    // Mine still shows only its snapshot's rows until it is closed and reopened.
    EXPECT_EQ(rows(mine, "m1"), QStringList({"a", "b"}));
    mine.close();
    mine.open();
    EXPECT_EQ(rows(mine, "m1"), QStringList({"a", "b", "c"}));
}

// A delete matches the whole row as it was read, whichever column the other copy changed.
TEST_P(TwoCopiesOfADocumentOnEveryStore, DeleteOfARowTheOtherCopyChangedIsAConflict) {
    const struct {
        const char* name;
        std::function<void(RecordSet&)> theirs;
        bool conflict;
        QStringList stored; // m1 afterwards
    } cases[] = {
        {"nothing changed", [](RecordSet&) {}, false, {"b"}},
        {"the shown memo changed",
         [](RecordSet& s) {
             s.Edit();
             s.setValue("m1", "theirs");
             s.UpdateBatch();
         },
         true,
         {"theirs", "b"}},
        {"an empty text filled in",
         [](RecordSet& s) {
             s.Edit();
             s.setValue("e36", "x");
             s.UpdateBatch();
         },
         true,
         {"a", "b"}},
        {"a check box ticked",
         [](RecordSet& s) {
             s.Edit();
             s.setValue("c8", true);
             s.UpdateBatch();
         },
         true,
         {"a", "b"}},
        {"changed and changed back",
         [](RecordSet& s) {
             s.Edit();
             s.setValue("m1", "x");
             s.UpdateBatch();
             s.Edit();
             s.setValue("m1", "a");
             s.UpdateBatch();
         },
         false,
         {"b"}},
        {"deleted already", [](RecordSet& s) { s.Delete(); }, false, {"b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.theirs(theirs);
        if (c.conflict) {
            expectConflict(kNotDeleted, [&] { mine.Delete(); });
            EXPECT_EQ(rows(mine, "m1"), QStringList({"a", "b"}));
            // The refused delete keeps both rows in the list and leaves the current row where it
            // was.
            EXPECT_EQ(mine.currentRow(), 0);
        } else {
            EXPECT_NO_THROW(mine.Delete());
            EXPECT_EQ(rows(mine, "m1"), QStringList{"b"});
        }
        EXPECT_EQ(stored(), c.stored);
    }
}

TEST_P(TwoCopiesOfADocumentOnEveryStore, ResyncShowsTheStoredRowAndEndsTheEdit) {
    theirs.Edit();
    theirs.setValue("m1", "theirs");
    theirs.setValue("c1", 1);
    theirs.UpdateBatch();

    mine.Edit();
    mine.setValue("e1", "typed");
    mine.setValue("m1", "mine\nsecond line");
    expectConflict(kNotSaved, [&] { mine.UpdateBatch(); });
    // Changed columns in the set's order, as typed.
    EXPECT_EQ(mine.pendingChangesText(), QStringLiteral("m1: mine\nsecond line\ne1: typed"));

    QList<int> refreshed;
    // Records the columns whose valueChanged fired for row 0 during Resync.
    QObject::connect(&mine, &RecordSet::valueChanged, [&](int row, int c) {
        if (row == 0)
            refreshed << c;
    });
    // Resync drops the typed values, shows the stored row and returns to Browse. e1 goes back to
    // its stored Null.
    mine.Resync();
    EXPECT_EQ(mine.state(), State::Browse);
    EXPECT_EQ(mine.pendingChangesText(), QString());
    EXPECT_EQ(mine.currentRow(), 0);
    EXPECT_EQ(rows(mine, "m1"), QStringList({"theirs", "b"}));
    EXPECT_EQ(mine.value("c1").toInt(), 1);
    EXPECT_TRUE(mine.value("e1").isNull());
    EXPECT_TRUE(refreshed.contains(mine.columnIndex("m1")));
    EXPECT_TRUE(refreshed.contains(mine.columnIndex("c1")));

    // The row as now stored can be changed again.
    mine.Edit();
    mine.setValue("m1", "mine");
    mine.UpdateBatch();
    EXPECT_EQ(stored(), QStringList({"mine", "b"}));
}

// When the row is gone, Resync takes it out of the list and the current row moves to the remaining
// one.
TEST_P(TwoCopiesOfADocumentOnEveryStore, ResyncOfARowThatIsGoneLeavesItOut) {
    theirs.setCurrentRow(1);
    theirs.Delete();
    mine.setCurrentRow(1);
    mine.Edit();
    mine.setValue("m1", "mine");
    expectConflict(kNotSaved, [&] { mine.UpdateBatch(); });
    mine.Resync();
    EXPECT_EQ(rows(mine, "m1"), QStringList{"a"});
    EXPECT_EQ(mine.currentRow(), 0);
    EXPECT_EQ(mine.state(), State::Browse);
    EXPECT_EQ(stored(), QStringList{"a"});
}

// The accounts: the one with the highest number is deleted and another added, while my copy
// still lists the old one. The new account must never be taken for it.
class TwoCopiesOfTheAccounts : public TwoCopiesTest {
protected:
    void SetUp() override {
        TwoCopiesTest::SetUp();
        // No password: as the dialog stores an emptied box, and as the new account will have.
        exec("insert into usertable (用户, 密码, 职务) values ('张三', NULL, '出纳')");
        // Both sets list every account, so mine still holds the account that theirs deletes below.
        openBoth("select * from usertable", "usertable", "编号");
        ASSERT_TRUE(theirs.locate("用户", "张三"));
        theirs.Delete();
        theirs.Append();
        theirs.setValue("用户", "李四");
        // The empty password is stored as Null, as afterTheirs shows.
        theirs.setValue("密码", "");
        theirs.setValue("职务", "出纳");
        theirs.UpdateBatch();
        ASSERT_TRUE(mine.locate("用户", "张三"));
    }
    // One text per account, user|password as kPasswordShown renders it|role, in number order.
    QStringList stored() const {
        return column(QStringLiteral("select 用户 || '|' || %1 || '|' || 职务 from usertable order by 编号")
                          .arg(kPasswordShown));
    }
    // The first account with its hash, and the account theirs added. The deleted account is gone.
    const QStringList afterTheirs = {QStringLiteral("管理员|<hash>|管理员"),
                                     QStringLiteral("李四|<null>|出纳")};
};
class TwoCopiesOfTheAccountsOnEveryStore : public EveryStore<TwoCopiesOfTheAccounts> {};
TRFP_ON_EVERY_STORE(TwoCopiesOfTheAccountsOnEveryStore);

TEST_P(TwoCopiesOfTheAccountsOnEveryStore, ChangeOfTheDeletedAccountIsAConflict) {
    // The new account got a number of its own, so mine's row can only be matched against the
    // deleted one.
    EXPECT_NE(theirs.value("编号"), mine.value("编号"));
    mine.Edit();
    mine.setValue("密码", "secret");
    // The save is refused rather than written into the new account, and the store stays as theirs
    // left it.
    expectConflict(kNotSaved, [&] { mine.UpdateBatch(); });
    EXPECT_EQ(stored(), afterTheirs);
}

TEST_P(TwoCopiesOfTheAccountsOnEveryStore, DeleteOfTheDeletedAccountLeavesTheNewOne) {
    // Deleting the account that is already gone only removes it from mine's list and leaves the
    // new account untouched.
    mine.Delete();
    EXPECT_EQ(rows(mine, "用户"), QStringList{Schema::firstAccountName()});
    EXPECT_EQ(stored(), afterTheirs);
}

} // namespace
