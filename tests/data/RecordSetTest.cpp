/*
 * Tests that RecordSet keeps its rows, its current row, its state and the stored table in step
 * through Edit, Append, Delete, UpdateBatch, cancel, moving and close/open, on every store. The
 * RecordSetTest fixture fills jk1 with given m1 texts, opens one shared set over it with jk1 as
 * base table keyed by 编号, and reads back both what the set shows (rows) and what the table holds
 * (stored). Most tests are tables of cases; each case resets the table and the set, runs one
 * action, then compares both views. Further tests cover signals, error texts, binding by name,
 * typed values and rows whose text is not valid UTF-8.
 */
#include "data/RecordSet.h"
#include "DataTestSupport.h"
#include "common/AppError.h"

#include <functional>

namespace {

using State = RecordSet::State;

// The fixture owns one set named jk1qry; every helper reads or fills that same set, so a test that
// loops over cases must close it before refilling.
class RecordSetTest : public StoreTest {
protected:
    // jk1 with rows whose m1 holds the given texts, in 编号 order, and its set opened.
    void fill(const QStringList& m1) {
        // The rows are inserted before open, so the set's snapshot holds them in the order the
        // select gives.
        for (const QString& t : m1)
            exec("insert into jk1 (m1) values (?)", {t});
        set.setSql("select * from jk1 order by 编号");
        // Writes posted by the set go to jk1 and find their row by 编号, which is what lets stored()
        // see each posted change.
        set.setBaseTable("jk1", "编号");
        set.open();
    }
    // m1 of every row of the set, a Null as "".
    QStringList rows() const {
        QStringList out;
        // The index is looked up once; toString of a Null gives an empty text, so a new unwritten
        // row reads as "".
        const int c = set.columnIndex("m1");
        for (int r = 0; r < set.rowCount(); ++r)
            out << set.value(r, c).toString();
        return out;
    }
    // coalesce turns a Null m1 into "", so stored() and rows() can be compared line for line.
    QStringList stored() const { return column("select coalesce(m1, '') from jk1 order by 编号"); }

    RecordSet set{"jk1qry"};
};

// What holds on the file store and on the server alike.
class RecordSetOnEveryStore : public EveryStore<RecordSetTest> {};
// Registers RecordSetOnEveryStore so that each TEST_P below runs once per store kind.
TRFP_ON_EVERY_STORE(RecordSetOnEveryStore);

// One row-state case: start is the m1 texts present before act runs; rows, current, state and
// stored are checked after it.
struct Case {
    const char* name;
    QStringList start;
    std::function<void(RecordSet&)> act;
    QStringList rows;   // m1 of the set's rows afterwards
    // -1 means no current row, as after deleting the only row.
    int current;        // current row afterwards
    State state;        // state afterwards
    QStringList stored; // m1 in the table afterwards
};

TEST_P(RecordSetOnEveryStore, OperationsFollowTheRowStates) {
    const QList<Case> cases = {
        {"Edit on an empty set starts a new row",
         {},
         [](RecordSet& s) { s.Edit(); },
         {""},
         0,
         State::Insert,
         {}},
        {"a change to that row is written by UpdateBatch",
         {},
         [](RecordSet& s) {
             // Edit on an empty set first inserts a row in Insert state, so setValue has a row to
             // change and UpdateBatch writes it.
             s.Edit();
             s.setValue("m1", "x");
             s.UpdateBatch();
         },
         {"x"},
         0,
         State::Browse,
         {"x"}},
        {"Edit of a stored row",
         {"a", "b"},
         [](RecordSet& s) { s.Edit(); },
         {"a", "b"},
         0,
         State::Edit,
         {"a", "b"}},
        {"Append posts the pending change, then adds a row at the end",
         {"a", "b"},
         [](RecordSet& s) {
             s.Edit();
             s.setValue("m1", "A");
             // Append first posts the Edit of row 0, so "A" reaches the table, then adds an
             // unstored row at index 2 and makes it current.
             s.Append();
         },
         {"A", "b", ""},
         2,
         State::Insert,
         {"A", "b"}},
        {"Append after a changed new row writes it first",
         {},
         [](RecordSet& s) {
             s.Append();
             s.setValue("m1", "x");
             // The second Append writes the changed new row before it adds another; the empty row
             // stays unstored.
             s.Append();
         },
         {"x", ""},
         1,
         State::Insert,
         {"x"}},
        {"moving posts a changed row",
         {"a", "b"},
         [](RecordSet& s) {
             s.Edit();
             s.setValue("m1", "A");
             // Moving to another row posts the changed row and returns to Browse.
             s.setCurrentRow(1);
         },
         {"A", "b"},
         1,
         State::Browse,
         {"A", "b"}},
        {"moving leaves an unchanged edit",
         {"a", "b"},
         [](RecordSet& s) {
             s.Edit();
             // Setting m1 to the value it already holds counts as no change, so nothing is written
             // on the move.
             s.setValue("m1", "a");
             s.setCurrentRow(1);
         },
         {"a", "b"},
         1,
         State::Browse,
         {"a", "b"}},
        {"moving drops an unchanged new row",
         {"a", "b"},
         [](RecordSet& s) {
             s.Append();
             // An appended row with no change is dropped on the move, and the set again holds only
             // the stored rows.
             s.setCurrentRow(0);
         },
         {"a", "b"},
         0,
         State::Browse,
         {"a", "b"}},
        {"moving writes a changed new row, which stays at the end",
         {"a", "b"},
         [](RecordSet& s) {
             s.Append();
             s.setValue("m1", "c");
             // The written row stays at the end of the set even though the move went to row 0.
             s.setCurrentRow(0);
         },
         {"a", "b", "c"},
         0,
         State::Browse,
         {"a", "b", "c"}},
        {"Delete removes the current row; the next becomes current",
         {"a", "b", "c"},
         [](RecordSet& s) {
             s.setCurrentRow(1);
             // After deleting "b" at index 1, "c" moves up to index 1 and becomes current.
             s.Delete();
         },
         {"a", "c"},
         1,
         State::Browse,
         {"a", "c"}},
        {"Delete of the last row makes the previous current",
         {"a", "b", "c"},
         [](RecordSet& s) {
             s.setCurrentRow(2);
             // Deleting the last row leaves index 2 empty, so current falls back to index 1.
             s.Delete();
         },
         {"a", "b"},
         1,
         State::Browse,
         {"a", "b"}},
        {"Delete of the only row empties the set",
         {"a"},
         [](RecordSet& s) { s.Delete(); },
         {},
         -1,
         State::Browse,
         {}},
        {"Delete while entering drops only the new row",
         {"a", "b"},
         [](RecordSet& s) {
             s.Append();
             s.setValue("m1", "x");
             // Deleting in Insert state drops only the unstored row; current goes to index 1, the
             // last stored row "b".
             s.Delete();
         },
         {"a", "b"},
         1,
         State::Browse,
         {"a", "b"}},
        {"Delete while editing removes the row with its change",
         {"a", "b"},
         [](RecordSet& s) {
             s.Edit();
             s.setValue("m1", "A");
             // Deleting in Edit state removes the stored row, and the pending "A" is never
             // written.
             s.Delete();
         },
         {"b"},
         0,
         State::Browse,
         {"b"}},
        {"UpdateBatch posts and keeps the current row",
         {"a", "b"},
         [](RecordSet& s) {
             s.setCurrentRow(1);
             s.Edit();
             s.setValue("m1", "B");
             s.UpdateBatch();
         },
         {"a", "B"},
         1,
         State::Browse,
         {"a", "B"}},
        {"UpdateBatch drops an unchanged new row",
         {"a"},
         [](RecordSet& s) {
             s.Append();
             s.UpdateBatch();
         },
         {"a"},
         0,
         State::Browse,
         {"a"}},
        {"UpdateBatch with nothing pending does nothing",
         {"a"},
         [](RecordSet& s) { s.UpdateBatch(); },
         {"a"},
         0,
         State::Browse,
         {"a"}},
        {"cancel undoes the change",
         {"a", "b"},
         [](RecordSet& s) {
             s.Edit();
             s.setValue("m1", "A");
             // cancel restores the value read at open and returns to Browse without writing.
             s.cancel();
         },
         {"a", "b"},
         0,
         State::Browse,
         {"a", "b"}},
        {"close drops an unposted edit",
         {"a"},
         [](RecordSet& s) {
             s.Edit();
             s.setValue("m1", "A");
             s.close();
             // close drops the unposted "A"; the reopened set reads the table's "a".
             s.open();
         },
         {"a"},
         0,
         State::Browse,
         {"a"}},
        {"opening an open set does nothing",
         {"a"},
         [](RecordSet& s) {
             s.Edit();
             s.setValue("m1", "A");
             // open on a set that is already open keeps the pending "A" in Edit; the table still
             // holds "a".
             s.open();
         },
         {"A"},
         0,
         State::Edit,
         {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing first makes fill's open read the table afresh after the delete below.
        set.close();
        exec("delete from jk1");
        fill(c.start);
        c.act(set);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(set.currentRow(), c.current);
        EXPECT_EQ(set.state(), c.state);
        EXPECT_EQ(stored(), c.stored);
    }
}

TEST_P(RecordSetOnEveryStore, DeleteOnAnEmptySetFailsAndChangesNothing) {
    fill({});
    try {
        // Deleting from an empty set throws this text and leaves the set empty and in Browse.
        set.Delete();
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Cannot perform this operation on an empty dataset"));
    }
    EXPECT_EQ(set.rowCount(), 0);
    EXPECT_EQ(set.state(), State::Browse);
}

// A set used where it cannot be reaches the user's error box: the text is Chinese.
TEST_F(RecordSetTest, MisuseIsToldInChinese) {
    // Each case tells whether the set is closed before act runs and the exact error text expected.
    const struct {
        const char* name;
        bool closed;
        std::function<void(RecordSet&)> act;
        QString text;
    } cases[] = {
        {"a closed set", true, [](RecordSet& s) { s.Append(); },
         QStringLiteral("记录集未打开，无法执行此操作。")},
        {"a value set while browsing", false, [](RecordSet& s) { s.setValue(0, "x"); },
         QStringLiteral("记录集不在编辑或新增状态，无法修改字段。")},
        {"a column that is not read", false, [](RecordSet& s) { s.value("无此字段"); },
         QStringLiteral("jk1qry：找不到字段“无此字段”。")},
    };
    fill({"a"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves the set closed, so the later cases reopen it before acting.
        if (c.closed)
            set.close();
        else
            set.open();
        try {
            c.act(set);
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.text(), c.text);
        }
    }
}

TEST_P(RecordSetOnEveryStore, AddedRowStaysAtTheEndUntilReopened) {
    exec("insert into jk1 (m1) values ('a')");
    exec("insert into jk1 (m1) values ('b')");
    // The set reads newest first; the appended row is still shown last after it is written.
    set.setSql("select * from jk1 order by 编号 desc");
    set.setBaseTable("jk1", "编号");
    set.open();
    set.Append();
    set.setValue("m1", "c");
    set.UpdateBatch();
    EXPECT_EQ(rows(), QStringList({"b", "a", "c"}));
    // With "a" and "b" holding 1 and 2, the new row gets 3, and the set reads that key back so
    // later writes can match the row.
    EXPECT_EQ(set.value("编号").toInt(), 3);
    // The new row's number is known, so it can be changed again at once.
    set.Edit();
    set.setValue("m1", "c2");
    // The move posts "c2" to the row keyed 3; the table holds it third in 编号 order.
    set.setCurrentRow(0);
    EXPECT_EQ(stored(), QStringList({"a", "b", "c2"}));
    set.close();
    set.open();
    // Only a reopen puts the new row where the desc order places it.
    EXPECT_EQ(rows(), QStringList({"c2", "b", "a"}));
}

TEST_F(RecordSetTest, ValuesKeepTheirColumnsTypes) {
    fill({"a"});
    // Setting a value while browsing throws, as MisuseIsToldInChinese shows for a column index.
    EXPECT_THROW(set.setValue("e1", "x"), AppError); // browsing
    set.Edit();
    const struct {
        QVariant in;
        QVariant stored;
    } checks[] = {{true, 1}, {false, 0}, {"True", 1}, {"False", 0}, {1, 1}, {0, 0}, {QVariant(), QVariant()}};
    for (const auto& c : checks) {
        // c1 turns true, "True" and 1 into 1, and false, "False" and 0 into 0; a Null stays Null.
        set.setValue("c1", c.in);
        EXPECT_EQ(set.value("c1"), c.stored) << c.in.toString().toStdString();
    }
    set.setValue("c1", "True");
    set.setValue("e1", "中文 text");
    set.setValue("e2", 12);
    set.setValue("m1", ""); // an emptied field is Null
    set.UpdateBatch();
    // The concatenation shows c1 stored as the integer 1, e2 as the text 12 although an int was
    // given, and m1 as Null.
    EXPECT_EQ(column("select typeof(c1) || c1 || typeof(e2) || e2 || typeof(m1) from jk1"),
              QStringList{"integer1text12null"});
    set.close();
    set.open();
    EXPECT_EQ(set.value("c1").toLongLong(), 1);
    EXPECT_EQ(set.value("e1").toString(), QStringLiteral("中文 text"));
    EXPECT_TRUE(set.value("m1").isNull());
    EXPECT_THROW(set.value("nosuch"), AppError);
    RecordSet empty("q");
    // A closed set answers a value with Null, whereas the open set above throws for an unknown
    // column.
    EXPECT_TRUE(empty.value("e1").isNull()); // closed set
}

TEST_P(RecordSetOnEveryStore, EqualValueIsNoChange) {
    fill({"a"});
    set.Edit();
    set.setValue("m1", "a");
    // An empty text set on a Null e1 is no change either, since an emptied field is Null.
    set.setValue("e1", "");
    EXPECT_FALSE(set.isModified());
    set.setValue("m1", "b");
    EXPECT_TRUE(set.isModified());
    set.setValue("m1", "a");
    // isModified compares with the values read, so setting m1 back to "a" clears it again.
    EXPECT_FALSE(set.isModified());
}

TEST_P(RecordSetOnEveryStore, SignalsTellTheGridWhatChanged) {
    fill({});
    QStringList log;
    QObject::connect(&set, &RecordSet::rowInserted, [&](int r) { log << QString("ins %1").arg(r); });
    QObject::connect(&set, &RecordSet::rowRemoved, [&](int r) { log << QString("rem %1").arg(r); });
    QObject::connect(&set, &RecordSet::currentRowChanged, [&](int r) { log << QString("cur %1").arg(r); });
    // States are logged as numbers: 0 is Browse, 1 is Edit and 2 is Insert, as the expected logs
    // show.
    QObject::connect(&set, &RecordSet::stateChanged,
                     [&](State s) { log << QString("state %1").arg(int(s)); });
    QObject::connect(&set, &RecordSet::valueChanged,
                     [&](int r, int c) { log << QString("val %1 %2").arg(r).arg(c); });
    QObject::connect(&set, &RecordSet::opened, [&] { log << "opened"; });
    QObject::connect(&set, &RecordSet::closed, [&] { log << "closed"; });
    const int m1 = set.columnIndex("m1");
    const int key = set.columnIndex("编号");

    set.Edit();
    EXPECT_EQ(log, QStringList({"ins 0", "state 2", "cur 0"}));
    log.clear();
    set.UpdateBatch(); // unchanged: dropped
    EXPECT_EQ(log, QStringList({"rem 0", "state 0", "cur -1"}));
    log.clear();
    set.Append();
    set.setValue("m1", "a");
    set.setValue("m1", "a");
    set.UpdateBatch();
    // The second equal setValue sends no signal; after the write the key column changes too, so
    // the grid is told about 编号 at row 0.
    EXPECT_EQ(log, QStringList({"ins 0", "state 2", "cur 0", QString("val 0 %1").arg(m1), "state 0",
                                QString("val 0 %1").arg(key)}));
    set.Append();
    set.setValue("m1", "b");
    // The move writes "b" as a second row before the log is cleared.
    set.setCurrentRow(0);
    log.clear();
    set.Edit();
    set.setValue("m1", "A");
    set.cancel();
    // cancel sends valueChanged again for m1, because the shown value goes back from "A" to "a".
    EXPECT_EQ(log,
              QStringList({"state 1", QString("val 0 %1").arg(m1), "state 0", QString("val 0 %1").arg(m1)}));
    log.clear();
    set.Delete();
    // Deleting "a" at row 0 sends no state signal, since the set was already browsing; "b" becomes
    // current at row 0.
    EXPECT_EQ(log, QStringList({"rem 0", "cur 0"}));
    log.clear();
    set.close();
    set.open();
    EXPECT_EQ(log, QStringList({"closed", "cur -1", "opened", "cur 0"}));
}

TEST_P(RecordSetOnEveryStore, ParametersAreBoundByName) {
    RecordSet q7("q7");
    q7.setSql("select * from djmc where 单据名称=:djmc");
    q7.setBaseTable("djmc", "单据名称");
    const struct {
        QString name;
        int rows;
    } cases[] = {{"支票", 1}, {"进口单3", 1}, {"无此单据", 0}, {"x' or '1'='1", 0}};
    for (const auto& c : cases) {
        q7.close();
        q7.setParam("djmc", c.name);
        q7.open();
        EXPECT_EQ(q7.rowCount(), c.rows) << c.name.toStdString();
        if (c.rows)
            EXPECT_EQ(q7.value("单据名称").toString(), c.name);
    }
    q7.close();
    // A name given with its leading colon binds the same parameter.
    q7.setParam(":djmc", "支票");
    q7.open();
    q7.Edit();
    q7.setValue("横向", "-60");
    q7.setValue("方向", "纵向");
    q7.UpdateBatch();
    EXPECT_EQ(column("select 单据名称 || 横向 || coalesce(方向, '-') from djmc order by 单据名称"),
              QStringList({"支票-60纵向", "进口单10横向", "进口单20横向", "进口单30纵向"}));
}

TEST_P(RecordSetOnEveryStore, UserTableIsWrittenByItsKey) {
    exec("insert into usertable (用户, 密码, 职务) values ('张三', 'p1', '会计')");
    exec("insert into usertable (用户, 密码, 职务) values ('张三', 'p2', '出纳')");
    RecordSet users("userqry");
    users.setSql("select * from usertable");
    users.setBaseTable("usertable", "编号");
    users.open();
    EXPECT_EQ(users.columns(), QStringList({"编号", "用户", "密码", "职务"}));
    // The store already holds one user before the two inserts, hence three rows.
    ASSERT_EQ(users.rowCount(), 3);

    ASSERT_TRUE(users.locate("用户", "张三"));
    // locate stops at the first match, row 1, and a failed locate leaves the current row where it
    // was.
    EXPECT_EQ(users.currentRow(), 1);
    EXPECT_EQ(users.value("密码").toString(), "p1");
    EXPECT_FALSE(users.locate("用户", "李四"));
    EXPECT_EQ(users.currentRow(), 1);

    // The second of two equal names is changed alone.
    users.setCurrentRow(2);
    users.Edit();
    users.setValue("密码", "new");
    users.UpdateBatch();
    // The existing first user shows as <hash>; of the two 张三 rows only the one keyed third gets
    // "new".
    EXPECT_EQ(column(QStringLiteral("select %1 from usertable order by 编号").arg(kPasswordShown)),
              QStringList({"<hash>", "p1", "new"}));

    // A new user can be changed and deleted right after it was written.
    users.Append();
    users.setValue("用户", "王五");
    users.UpdateBatch();
    // The new user's key 4 is read back at once, so the following Edit writes to that row.
    EXPECT_EQ(users.value("编号").toInt(), 4);
    users.Edit();
    users.setValue("职务", "经理");
    users.UpdateBatch();
    EXPECT_EQ(column("select 用户 || 职务 from usertable where 编号 = 4"), QStringList{"王五经理"});
    users.setCurrentRow(1);
    users.Delete();
    EXPECT_EQ(column(QStringLiteral("select %1 from usertable order by 编号").arg(kPasswordShown)),
              QStringList({"<hash>", "new", "<null>"}));
    EXPECT_EQ(users.value("密码").toString(), "new");
}

TEST_F(RecordSetTest, SqlErrorsCarryTheDriversMessage) {
    set.setSql("select * from nosuchtable");
    try {
        set.open();
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("no such table: nosuchtable")) << e.text().toStdString();
    }
    // A select the driver cannot run throws the driver's message and leaves the set closed.
    EXPECT_FALSE(set.isOpen());
    // The store refusing a write.
    fill({"a"});
    exec("create trigger refuse before update on jk1 begin select raise(abort, '不许修改'); end");
    set.Edit();
    set.setValue("m1", "x");
    try {
        set.UpdateBatch();
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("不许修改"));
    }
    // When the store refuses the write, the error carries the trigger's text, the set stays in
    // Edit and the table keeps "a".
    EXPECT_EQ(set.state(), State::Edit);
    EXPECT_EQ(stored(), QStringList{"a"});
}

// A store may hold texts that are no valid UTF-8 (written by another program, or damaged). The
// set shows them as best it can; writing or deleting the row must match them as stored.
TEST_F(RecordSetTest, TextThatIsNoValidUtf8IsMatchedAsStored) {
    const QString damaged = QStringLiteral("CAST(X'E4B8ADFF41' AS TEXT)"); // "中", a stray byte, "A"
    const QString damagedHex = QStringLiteral("E4B8ADFF41");
    // Each case names the SQL for the stored m1, an action, and every row's hex of m1 with e1
    // afterwards.
    const struct {
        const char* name;
        QString m1; // SQL for the stored m1
        std::function<void(RecordSet&)> act;
        QStringList stored; // hex(m1) || '|' || coalesce(e1, '-') of every row afterwards
    } cases[] = {
        {"the damaged text itself is changed",
         damaged,
         [](RecordSet& s) {
             s.Edit();
             s.setValue("m1", "new");
             s.UpdateBatch();
         },
         {"6E6577|-"}},
        {"another column changes, the damaged text keeps its bytes, then it is changed",
         damaged,
         [](RecordSet& s) {
             s.Edit();
             s.setValue("e1", "x");
             s.UpdateBatch();
             s.Edit();
             s.setValue("e1", "y");
             s.UpdateBatch();
             s.Edit();
             s.setValue("m1", "new");
             s.UpdateBatch();
         },
         {"6E6577|y"}},
        {"another column changes",
         damaged,
         [](RecordSet& s) {
             s.Edit();
             s.setValue("e1", "x");
             s.UpdateBatch();
         },
         {damagedHex + "|x"}},
        {"the row is deleted", damaged, [](RecordSet& s) { s.Delete(); }, {}},
        {"a blob where a text belongs is deleted", "X'00FF'", [](RecordSet& s) { s.Delete(); }, {}},
        {"a blob where a text belongs stays when another column changes",
         "X'00FF'",
         [](RecordSet& s) {
             s.Edit();
             s.setValue("e1", "x");
             s.UpdateBatch();
         },
         {"00FF|x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set.close();
        exec("delete from jk1");
        // m1 is written as raw SQL so that its bytes reach the table without passing through a
        // QString.
        exec("insert into jk1 (m1) values (" + c.m1 + ")");
        fill({});
        ASSERT_EQ(set.rowCount(), 1);
        EXPECT_NO_THROW(c.act(set));
        EXPECT_EQ(set.state(), State::Browse);
        // hex compares the stored bytes, so a text that went through the set unchanged must keep
        // its exact bytes.
        EXPECT_EQ(column("select hex(m1) || '|' || coalesce(e1, '-') from jk1"), c.stored);
    }
}

} // namespace
