#include "RecordsFixture.h"

#include "data/RecordSet.h"
#include "records/RecordGrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

// The list grid of a long list: the grid learns of the rows as it reaches them, and a document
// another copy of the program deleted after the list was read shows as deleted.
namespace {

void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, mods);
}

QString cell(const RecordGrid* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
}

// `count` documents in jk1, m1 "doc <n>".
void fillDocuments(int count) {
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("cnn"));
    QSqlQuery q(db);
    const QString sql =
        db.driverName() == QLatin1String("QPSQL")
            ? QStringLiteral("insert into jk1 (m1) select 'doc ' || n from generate_series(1, %1) as n")
            : QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                             "insert into jk1 (m1) select 'doc ' || i from n");
    ASSERT_TRUE(q.exec(sql.arg(count)));
}

// m1 of every document, in the list's order (by 编号).
QStringList storedM1() {
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("cnn")));
    EXPECT_TRUE(q.exec(QStringLiteral("select m1 from jk1 order by 编号")));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

TEST_P(RecordsOnEveryStore, ADocumentDeletedByAnotherCopyShowsAsDeletedAndCanOnlyBeDeleted) {
    const int count = 300;
    const int late = 266; // not on the first page of rows the list reads
    fillDocuments(count);
    KindUnderTest k(1);
    const QList<qint64> ids = storedIds("jk1");
    const QStringList m1 = storedM1();
    {
        QSqlDatabase other = store->openOther(QStringLiteral("other"));
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("delete from jk1 where 编号 = %1").arg(ids[late])));
    }
    QSqlDatabase::database(QStringLiteral("other"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));

    k.focusGrid();
    RecordGrid* grid = k.grid();
    const QAbstractItemModel* model = grid->model();
    const int check = model->columnCount() - 1; // c8
    grid->scrollTo(model->index(late, 0));
    grid->viewport()->repaint();
    EXPECT_EQ(cell(grid, late, 0), QStringLiteral("该单据已被删除"));
    EXPECT_EQ(cell(grid, late, 1), QString());
    EXPECT_FALSE(model->flags(model->index(late, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(late, check)) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(cell(grid, late - 1, 0), m1[late - 1]);
    EXPECT_EQ(cell(grid, late + 1, 0), m1[late + 1]);

    // Typing on it opens no cell editor and starts no edit.
    grid->setCurrentIndex(model->index(late, 0));
    ASSERT_EQ(k.set->currentRow(), late);
    QTest::keyClicks(grid, "x");
    EXPECT_EQ(k.set->state(), RecordSet::State::Browse);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_TRUE(prompter.messages.isEmpty());

    // Ctrl+Delete takes it off the list; the stored documents stay as they are.
    prompter.answer(Prompter::Answer::Ok);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(k.set->rowCount(), count - 1);
    EXPECT_EQ(k.set->currentRow(), late);
    EXPECT_EQ(cell(grid, late, 0), m1[late + 1]);
    QList<qint64> left = ids;
    left.removeAt(late);
    EXPECT_EQ(k.ids(), left);
    EXPECT_EQ(storedIds("jk1"), left);
    k.expectInStep();
}

// A few thousand documents: the grid starts with part of them, Ctrl+End reaches the last, and
// Down or Tab on the last row the grid knows of moves on to the next document rather than
// starting a new one.
TEST_F(RecordsTest, TheGridReachesEveryRowOfALongList) {
    const int count = 3000;
    fillDocuments(count);
    const QStringList m1 = storedM1();
    KindUnderTest k(1);
    // Qt's model tester asks for more rows at every change it looks at, as no view does.
    delete k.window.findChild<QAbstractItemModelTester*>();
    k.set->close();
    k.set->open();
    RecordGrid* grid = k.grid();
    const QAbstractItemModel* model = grid->model();
    EXPECT_LT(model->rowCount(), count);
    k.focusGrid();

    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(k.set->currentRow(), count - 1);
    EXPECT_EQ(grid->currentIndex().row(), count - 1);
    EXPECT_EQ(model->rowCount(), count);
    EXPECT_EQ(cell(grid, count - 1, 0), m1.last());
    EXPECT_EQ(k.set->state(), RecordSet::State::Browse);

    const struct {
        const char* name;
        Qt::Key key;
        bool lastColumn; // where the move starts
    } cases[] = {{"Down", Qt::Key_Down, false}, {"Tab", Qt::Key_Tab, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        k.set->close();
        k.set->open();
        ASSERT_LT(model->rowCount(), count);
        const int last = model->rowCount() - 1;
        grid->setCurrentIndex(model->index(last, c.lastColumn ? model->columnCount() - 1 : 0));
        ASSERT_EQ(k.set->currentRow(), last);
        key(c.key);
        EXPECT_EQ(k.set->state(), RecordSet::State::Browse);
        EXPECT_EQ(k.set->rowCount(), count);
        EXPECT_EQ(k.set->currentRow(), last + 1);
        EXPECT_EQ(grid->currentIndex().row(), last + 1);
        EXPECT_EQ(cell(grid, last + 1, 0), m1[last + 1]);
        EXPECT_EQ(storedIds("jk1").size(), count);
    }

    // A row made current elsewhere (a form's navigation, a located document) is in the grid.
    const int far = count - 10;
    k.set->setCurrentRow(far);
    EXPECT_GT(model->rowCount(), far);
    EXPECT_EQ(grid->currentIndex().row(), far);
    EXPECT_EQ(cell(grid, far, 0), m1[far]);
}
