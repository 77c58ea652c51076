#include "RecordsFixture.h"

#include "data/BackgroundReader.h"
#include "data/RecordSet.h"
#include "records/KindRecords.h"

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
    k.search()->setText("many rare");
    k.waitForSearch();

    // The first search ended unanswered, the second opened the set, once.
    ASSERT_EQ(finished.size(), 2);
    EXPECT_EQ(finished[0][1].toBool(), false);
    EXPECT_EQ(finished[1][1].toBool(), true);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(k.ids(), rare);
    EXPECT_EQ(k.set->currentRow(), 0);
    k.expectInStep();
    // The first search's rows never arrive later either.
    QTest::qWait(50);
    EXPECT_EQ(opened.size(), 1);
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
