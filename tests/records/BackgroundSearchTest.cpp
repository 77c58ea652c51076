#include "RecordsFixture.h"

#include "data/BackgroundReader.h"
#include "data/RecordSet.h"
#include "records/KindRecords.h"
#include "records/RecordGrid.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

// The search reads off the window's thread: the window keeps answering while a search reads a
// large table, and a keystroke stops the search of the one before, whose rows are never shown.
namespace {

// Cheques enough that a search listing all of them takes a while: "many" in x1 of each, and
// "rare" in x1 of the last three.
QList<qint64> fillCheques(int count) {
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("cnn"));
    const bool server = db.driverName() == QLatin1String("QPSQL");
    QSqlQuery q(db);
    const QString sql =
        server ? QStringLiteral("insert into jk4 (x1, z1, z2) select 'many ' || n, 'payee ' || n, 'note' "
                                "from generate_series(1, %1) as n")
               : QStringLiteral(
                     "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                     "insert into jk4 (x1, z1, z2) select 'many ' || i, 'payee ' || i, 'note' from n");
    EXPECT_TRUE(q.exec(sql.arg(count)));
    EXPECT_TRUE(q.exec("update jk4 set x1 = 'many rare' where 编号 in "
                       "(select 编号 from jk4 order by 编号 desc limit 3)"));
    EXPECT_TRUE(q.exec("select 编号 from jk4 where x1 = 'many rare' order by 编号 desc"));
    QList<qint64> rare;
    while (q.next())
        rare << q.value(0).toLongLong();
    return rare;
}

const int kCheques = 100000;

// 编号 of every cheque, newest first.
QList<qint64> idsNewestFirst() {
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("cnn")));
    EXPECT_TRUE(q.exec("select 编号 from jk4 order by 编号 desc"));
    QList<qint64> out;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

} // namespace

TEST_P(RecordsOnEveryStore, AKeystrokeStopsTheSearchBeforeItAndOnlyTheNewestIsShown) {
    const QList<qint64> rare = fillCheques(kCheques);
    ASSERT_EQ(rare.size(), 3);
    KindUnderTest k(4);
    QSignalSpy started(k.records->reader(), &BackgroundReader::started);
    QSignalSpy finished(k.records->reader(), &BackgroundReader::finished);
    QSignalSpy opened(k.set.get(), &RecordSet::opened);

    k.search()->setText("many"); // every cheque
    ASSERT_TRUE(started.wait(10000));
    // The first search may have shown its first screen by now; the rest of it never comes.
    const qsizetype openedBefore = opened.size();
    k.search()->setText("many rare");
    k.waitForSearch();

    // The first search was stopped before its end, the second opened the set, once.
    ASSERT_EQ(finished.size(), 2);
    EXPECT_EQ(finished[0][1].toBool(), false);
    EXPECT_EQ(finished[1][1].toBool(), true);
    EXPECT_EQ(opened.size(), openedBefore + 1);
    EXPECT_EQ(k.ids(), rare);
    EXPECT_EQ(k.set->currentRow(), 0);
    k.expectInStep();
    // The first search's rows never arrive later either.
    QTest::qWait(50);
    EXPECT_EQ(opened.size(), openedBefore + 1);
    EXPECT_EQ(k.ids(), rare);
}

TEST_P(RecordsOnEveryStore, TheWindowKeepsAnsweringWhileASearchReadsALargeTable) {
    fillCheques(kCheques);
    KindUnderTest k(4);
    k.showForm();
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();

    // Every cheque, read and shown while the timer goes on firing.
    QElapsedTimer clock;
    clock.start();
    k.search()->setText("a");
    EXPECT_EQ(ticks, 0); // the keystroke itself returned at once
    k.waitForSearch();
    EXPECT_EQ(k.set->rowCount(), kCheques);
    // A search read on the window's thread would leave no tick between the keystroke and its
    // result.
    EXPECT_GE(ticks, 2) << clock.elapsed() << " ms";
}

// A result of every cheque: the set opens with its first rows while the rest are still being
// read, takes the rest as they come, and ends with every cheque, newest first.
TEST_P(RecordsOnEveryStore, ALongResultOpensWithItsFirstRowsAndTakesTheRestAsTheyComeIn) {
    fillCheques(kCheques);
    const QList<qint64> newestFirst = idsNewestFirst();
    KindUnderTest k(4);
    bool loadingAtOpen = false;
    int rowsAtOpen = -1;
    QObject::connect(k.set.get(), &RecordSet::opened, [&] {
        loadingAtOpen = k.set->isLoading();
        rowsAtOpen = k.set->rowCount();
    });
    QSignalSpy appended(k.set.get(), &RecordSet::rowsAppended);
    QSignalSpy done(k.records, &KindRecords::searchFinished);

    k.search()->setText("a"); // in every cheque's "many"
    ASSERT_TRUE(done.wait(20000));
    EXPECT_TRUE(loadingAtOpen);
    EXPECT_LT(rowsAtOpen, kCheques);
    EXPECT_FALSE(appended.isEmpty());
    EXPECT_FALSE(k.set->isLoading());
    EXPECT_EQ(k.ids(), newestFirst);
    EXPECT_EQ(k.set->currentRow(), 0);
    EXPECT_GT(k.grid()->model()->rowCount(), 0);
    EXPECT_EQ(k.grid()->currentIndex().row(), 0);
}

// A new cheque added while the result still comes in goes after every cheque found, and stays
// there when the search has ended.
TEST_F(RecordsTest, ANewRowWhileTheResultComesInGoesAfterEveryFoundRow) {
    fillCheques(kCheques);
    const QList<qint64> newestFirst = idsNewestFirst();
    KindUnderTest k(4);
    QSignalSpy opened(k.set.get(), &RecordSet::opened);
    k.search()->setText("a");
    ASSERT_TRUE(opened.wait(20000));
    EXPECT_TRUE(k.set->isLoading());

    k.records->addClick();
    EXPECT_FALSE(k.set->isLoading());
    EXPECT_EQ(k.set->state(), RecordSet::State::Insert);
    EXPECT_EQ(k.set->rowCount(), kCheques + 1);
    EXPECT_EQ(k.set->currentRow(), kCheques);
    k.set->setValue("x1", "new");
    k.set->UpdateBatch();
    k.waitForSearch();

    QList<qint64> found = k.ids();
    ASSERT_EQ(found.size(), kCheques + 1);
    EXPECT_EQ(found.takeLast(), idsNewestFirst().first()); // the newest cheque now
    EXPECT_EQ(found, newestFirst);
    EXPECT_EQ(k.set->currentRow(), kCheques);
    EXPECT_EQ(k.grid()->currentIndex().row(), kCheques);
}
