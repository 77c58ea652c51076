/*
 * Builds one document kind the way the main window does, plus the helpers the record tests use to
 * drive it and check the store directly. The constructor creates the record set first, then the
 * form and list tabs, binds the fields through a data source, and opens the set last. The window's
 * widgets are children of `window`, so they go before the set when the object is destroyed. The
 * fixture's static helpers read and write the tables through the named connection with plain SQL,
 * bypassing the record set.
 */
#include "RecordsFixture.h"

#include "data/RecordSet.h"
#include "databound/DataSource.h"
#include "databound/FieldCheck.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"
#include "kinds/KindForm.h"
#include "kinds/ListTab.h"
#include "records/KindRecords.h"
#include "records/RecordGrid.h"
#include "store/Database.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

// The query, base table and key are set before anything binds to the set, and `set->open()` comes
// last, after the model tester is attached, so the rows loaded by opening are already checked by
// the tester.
KindUnderTest::KindUnderTest(int number, const QString& connection)
    : def(Catalogue::kind(number)), set(std::make_unique<RecordSet>(def.querySet, nullptr, connection)) {
    set->setSql(def.openSql);
    set->setBaseTable(def.table, QStringLiteral("编号"));

    window.resize(1000, 700);
    auto* layout = new QVBoxLayout(&window);
    tabs = new QTabWidget(&window);
    layout->addWidget(tabs);
    form = new KindForm(def);
    tabs->addTab(form, def.formCaption);
    // A kind without a list tab leaves `list` null, and that null is what KindRecords receives.
    if (!def.listTab.isEmpty()) {
        list = new ListTab(def);
        tabs->addTab(list, def.listCaption);
    }

    dst = new DataSource(def.dataSource, set.get(), &window);
    form->bindFields(*dst);
    records = new KindRecords(def, set.get(), form, list, &window);
    // Qt checks the grid's model against the rules every item model must keep, at every change.
    new QAbstractItemModelTester(grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal,
                                 &window);
    set->open();
}

// Members are destroyed in reverse order of declaration, so `window` and every widget parented to
// it go before `set`.
KindUnderTest::~KindUnderTest() = default;

RecordGrid* KindUnderTest::grid() const {
    return records->grid();
}

QLineEdit* KindUnderTest::search() const {
    return records->searchEdit();
}

void KindUnderTest::showForm() {
    tabs->setCurrentWidget(form);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

void KindUnderTest::showList() {
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    // The window is shown and made active first, so the tab switch and any focus change happen on
    // a visible window; without a list tab the current page stays.
    if (list)
        tabs->setCurrentWidget(list);
}

void KindUnderTest::focusGrid() {
    showList();
    grid()->setFocus();
    // Putting the grid's current cell on the set's current row keeps the two in step before a test
    // sends keys; the ASSERT ends only this helper, not the calling test.
    grid()->setCurrentIndex(grid()->model()->index(set->currentRow(), 0));
    ASSERT_EQ(QApplication::focusWidget(), grid());
}

void KindUnderTest::searchFor(const QString& text) {
    search()->setText(text);
    waitForSearch();
}

void KindUnderTest::waitForSearch() {
    // A search still running after ten seconds fails the expectation, but the test goes on.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !records->isSearching(); }, 10000));
}

QList<qint64> KindUnderTest::ids() const {
    QList<qint64> out;
    const int key = set->columnIndex(QStringLiteral("编号"));
    for (int r = 0; r < set->rowCount(); ++r)
        out << set->value(r, key).toLongLong();
    return out;
}

void KindUnderTest::expectInStep() const {
    const QModelIndex current = grid()->currentIndex();
    // An invalid current index counts as row -1 in the comparison.
    EXPECT_EQ(current.isValid() ? current.row() : -1, set->currentRow());
    EXPECT_EQ(grid()->model()->rowCount(), set->rowCount());
}

TRFP_ON_EVERY_STORE(RecordsOnEveryStore);

void RecordsTest::SetUp() {
    store = std::make_unique<TestStore>(storeKind(), install.path());
    ASSERT_TRUE(store->error().isEmpty()) << store->error().toStdString();
    Database::open();
}

void RecordsTest::TearDown() {
    Database::close();
}

// Columns and bind values both come from walking the same map in key order, so each "?" lines up
// with its column; an empty map inserts default values.
qint64 RecordsTest::insertRow(const QString& table, const QVariantMap& values, const QString& connection) {
    QStringList columns, marks;
    for (auto it = values.begin(); it != values.end(); ++it) {
        columns << it.key();
        marks << QStringLiteral("?");
    }
    QSqlQuery q(QSqlDatabase::database(connection));
    QString sql = columns.isEmpty() ? QStringLiteral("insert into %1 default values").arg(table)
                                    : QStringLiteral("insert into %1 (%2) values (%3)")
                                          .arg(table, columns.join(','), marks.join(','));
    // The server tells the new number in its answer to the insert.
    const bool server = QSqlDatabase::database(connection).driverName() == QLatin1String("QPSQL");
    if (server)
        sql += QStringLiteral(" returning 编号");
    EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant& v : values)
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    // On the server the new 编号 comes from the `returning` row, -1 if none came back; the file
    // store reports it as the last insert id.
    if (server)
        return q.next() ? q.value(0).toLongLong() : -1;
    return q.lastInsertId().toLongLong();
}

QVariant RecordsTest::stored(const QString& table, qint64 id, const QString& column) {
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("cnn")));
    q.prepare(QStringLiteral("select %1 from %2 where 编号 = ?").arg(column, table));
    q.addBindValue(id);
    EXPECT_TRUE(q.exec());
    // A missing row gives the text "<no row>", which fails any comparison with a stored value
    // instead of passing as null.
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<no row>"));
}

QList<qint64> RecordsTest::storedIds(const QString& table) {
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("cnn")));
    EXPECT_TRUE(q.exec(QStringLiteral("select 编号 from %1 order by 编号").arg(table)));
    QList<qint64> out;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}
