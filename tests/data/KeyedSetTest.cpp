#include "DataTestSupport.h"
#include "common/AppError.h"
#include "data/RecordConflict.h"
#include "data/RecordSet.h"
#include "data/SetRows.h"

// A set of documents reads the keys of its rows at open and a row's values only when they are
// asked for. Another copy of the program works on the same store in between: what the set shows
// is what is stored when the row is read, and what it writes is still checked against the row
// as it was read.
namespace {

using State = RecordSet::State;

class KeyedSetTest : public OtherCopyTest {
protected:
    void closeSets() override { mine.close(); }
    // `count` documents in jk1: m1 "doc <n>", e1 a number that jumbles their order, e2 "x".
    void fill(int count) {
        const bool server = db().driverName() == QLatin1String("QPSQL");
        exec(server ? QStringLiteral(
                          "insert into jk1 (m1, e1, e2) select 'doc ' || n, ((n * 7919) % 1009)::text, "
                          "'x' from generate_series(1, %1) as n")
                          .arg(count)
                    : QStringLiteral(
                          "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                          "insert into jk1 (m1, e1, e2) select 'doc ' || i, cast((i * 7919) % 1009 as "
                          "text), 'x' from n")
                          .arg(count));
    }
    void openMine() {
        mine.setSql(kSql);
        mine.setBaseTable("jk1", "编号");
        mine.open();
    }
    // "编号|m1|e1" of each row, as the store answers the set's statement now.
    static QStringList expected() {
        return column(
            QStringLiteral("select 编号 || '|' || m1 || '|' || e1 from jk1 order by e1 desc, 编号"));
    }
    QString shown(int row) const {
        return QStringLiteral("%1|%2|%3")
            .arg(mine.value(row, key()).toString(), mine.value(row, mine.columnIndex("m1")).toString(),
                 mine.value(row, mine.columnIndex("e1")).toString());
    }
    int key() const { return mine.columnIndex("编号"); }
    qint64 keyOf(int row) const { return mine.value(row, key()).toLongLong(); }
    static void other(const QString& sql, const QVariantList& values) { exec(sql, values, "other"); }

    // An order that is neither the keys' nor the one the store keeps the rows in.
    static inline const QString kSql = QStringLiteral("select * from jk1 order by e1 desc, 编号");
    RecordSet mine{"jk1qry"};
};
class KeyedSetOnEveryStore : public EveryStore<KeyedSetTest> {};
TRFP_ON_EVERY_STORE(KeyedSetOnEveryStore);

// Rows far enough from the first that their page is read only when they are asked for.
const int kRows = 3 * SetRows::pageSize;
const int kLate = 2 * SetRows::pageSize + 10;

TEST_P(KeyedSetOnEveryStore, ADocumentTheOtherCopyDeletedAfterTheOpenIsGone) {
    fill(kRows);
    openMine();
    const QStringList before = expected();
    ASSERT_EQ(mine.rowCount(), kRows);
    const qint64 gone = before[kLate].section('|', 0, 0).toLongLong();
    other("delete from jk1 where 编号 = ?", {gone});

    EXPECT_TRUE(mine.isGone(kLate));
    EXPECT_EQ(keyOf(kLate), gone); // the key is all it has
    for (int c = 0; c < mine.columnCount(); ++c)
        if (c != key())
            EXPECT_TRUE(mine.value(kLate, c).isNull()) << mine.columns()[c].toStdString();
    for (int r : {0, kLate - 1, kLate + 1, kRows - 1}) {
        EXPECT_FALSE(mine.isGone(r)) << r;
        EXPECT_EQ(shown(r), before[r]) << r;
    }

    // It cannot be edited, and trying changes nothing.
    mine.setCurrentRow(kLate);
    ASSERT_EQ(mine.currentRow(), kLate);
    try {
        mine.Edit();
        ADD_FAILURE() << "a deleted document was put into editing";
    } catch (const RecordConflict&) {
        ADD_FAILURE() << "reported as a conflict";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("该单据已被删除"));
    }
    EXPECT_EQ(mine.state(), State::Browse);
    EXPECT_THROW(mine.setValue("m1", "typed"), AppError);
    EXPECT_EQ(column("select count(*) from jk1"), QStringList{QString::number(kRows - 1)});

    // Deleting it takes it out of the set and touches no stored document.
    mine.Delete();
    EXPECT_EQ(mine.rowCount(), kRows - 1);
    EXPECT_EQ(mine.currentRow(), kLate);
    QStringList now;
    for (int r = 0; r < mine.rowCount(); ++r)
        now << shown(r);
    QStringList left = before;
    left.removeAt(kLate);
    EXPECT_EQ(now, left);
    EXPECT_EQ(expected(), left);
}

TEST_P(KeyedSetOnEveryStore, ARowShowsWhatIsStoredWhenItIsReadAndConflictsAfter) {
    fill(kRows);
    openMine();
    const QStringList before = expected();
    // Keys from the store's answer: asking the set for one would read its page.
    const qint64 first = before[0].section('|', 0, 0).toLongLong();
    const qint64 late = before[kLate].section('|', 0, 0).toLongLong();
    // The first page was read with the set; a late row was not.
    other("update jk1 set m1 = 'theirs' where 编号 = ?", {first});
    other("update jk1 set m1 = 'theirs late' where 编号 = ?", {late});
    EXPECT_EQ(shown(0), before[0]);
    EXPECT_EQ(mine.value(kLate, mine.columnIndex("m1")).toString(), "theirs late");

    // Each is written only from the values it was read with.
    mine.Edit();
    mine.setValue("m1", "mine");
    try {
        mine.UpdateBatch();
        ADD_FAILURE() << "the other copy's change was overwritten";
    } catch (const RecordConflict& e) {
        EXPECT_EQ(e.recordSet(), &mine);
    }
    mine.cancel();
    mine.setCurrentRow(kLate);
    mine.Edit();
    mine.setValue("m1", "mine late");
    mine.UpdateBatch();
    EXPECT_EQ(
        column(QStringLiteral("select m1 from jk1 where 编号 in (%1, %2) order by m1").arg(first).arg(late)),
        QStringList({"mine late", "theirs"}));
}

// More rows than the cache holds: reading through them all, and back, gives the statement's rows
// in its order; a row in editing keeps the values it was read with while the cache starts afresh.
TEST_P(KeyedSetOnEveryStore, EveryRowOfASetLargerThanTheCacheIsReadInOrder) {
    const int count = SetRows::cacheLimit + 2 * SetRows::pageSize + 17;
    fill(count);
    openMine();
    const QStringList want = expected();
    ASSERT_EQ(want.size(), count);
    ASSERT_EQ(mine.rowCount(), count);

    const int edited = 5;
    mine.setCurrentRow(edited);
    mine.Edit();
    mine.setValue("e2", "mine");

    QStringList forward;
    for (int r = 0; r < count; ++r)
        forward << shown(r);
    EXPECT_EQ(forward, want);
    QStringList backward;
    for (int r = count - 1; r >= 0; r -= 97)
        backward << shown(r);
    QStringList wantBackward;
    for (int r = count - 1; r >= 0; r -= 97)
        wantBackward << want[r];
    EXPECT_EQ(backward, wantBackward);

    // The other copy changed the row after it was read: still a conflict, after every row of
    // the set went through the cache.
    other("update jk1 set e2 = 'theirs' where 编号 = ?", {keyOf(edited)});
    for (int r = 0; r < count; r += SetRows::pageSize)
        mine.value(r, key());
    EXPECT_THROW(mine.UpdateBatch(), RecordConflict);
    EXPECT_EQ(column(QStringLiteral("select e2 from jk1 where 编号 = %1").arg(keyOf(edited))),
              QStringList{"theirs"});

    // Read again, it is written; what is written shows after the cache started afresh again.
    mine.Resync();
    mine.Edit();
    mine.setValue("e2", "mine");
    mine.UpdateBatch();
    for (int r = 0; r < count; r += SetRows::pageSize)
        mine.value(r, key());
    EXPECT_EQ(mine.value(edited, mine.columnIndex("e2")).toString(), "mine");
    EXPECT_EQ(shown(edited), want[edited]);
}

} // namespace
