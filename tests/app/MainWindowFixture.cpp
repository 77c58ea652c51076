/*
 * Implements the shared main-window fixture: it starts the window with a scripted login, selects
 * tabs and reads back or seeds the store directly through the Database connection. start counts
 * each login run and activates the window only after a successful first show, as a program start
 * does. TearDown destroys the window before closing the store.
 */
#include "MainWindowFixture.h"

#include "app/DocumentKind.h"
#include "app/TForm1.h"
#include "kinds/LayoutFile.h"
#include "store/Database.h"

#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

void MainWindowTest::SetUp() {}

// Runs the base setup first, then writes the built-in layout of each catalogue kind into the
// installation folder.
void InstalledWindowTest::SetUp() {
    MainWindowTest::SetUp();
    for (const Catalogue::KindDef& def : Catalogue::kinds())
        LayoutFile::writeBuiltinLayout(def);
}

// The window goes first, so it is destroyed while the store is still open.
void MainWindowTest::TearDown() {
    window.reset();
    Database::close();
}

void MainWindowTest::start(bool loginAccepted) {
    window = std::make_unique<TForm1>();
    window->setLoginRunner([this, loginAccepted] {
        ++loginRuns;
        return loginAccepted;
    });
    window->resize(1400, 900);
    // Activation runs only when firstShow reports true.
    if (window->firstShow())
        window->FormActivate();
}

// If several tabs bear the caption, the last one is selected; if none does, the assertion below
// fails.
void MainWindowTest::showTab(const QString& caption) {
    QTabWidget* pgc = window->pages();
    for (int i = 0; i < pgc->count(); ++i)
        if (pgc->tabText(i) == caption)
            pgc->setCurrentIndex(i);
    ASSERT_EQ(pgc->tabText(pgc->currentIndex()), caption);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

KindForm* MainWindowTest::form(int kind) const {
    return window->kind(kind)->form();
}

// Names and values come from the same map in the same order, so the bound values line up with the
// columns: {{"e1", "old"}} on jk1 gives insert into jk1 ("e1") values (?).
qint64 MainWindowTest::insertRow(const QString& table, const QVariantMap& values) {
    QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
    QStringList names, marks;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << '"' + it.key() + '"';
        marks << "?";
    }
    q.prepare(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(','), marks.join(',')));
    for (const QVariant& v : values)
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    return q.lastInsertId().toLongLong();
}

// A failed query or a missing 编号 is recorded as a test failure, and the returned QVariant is then
// invalid.
QVariant MainWindowTest::stored(const QString& table, qint64 id, const QString& column) {
    QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
    q.prepare(QStringLiteral("select \"%1\" from %2 where 编号 = ?").arg(column, table));
    q.addBindValue(id);
    EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
    return q.value(0);
}

QMap<QString, QByteArray> MainWindowTest::installedFiles() const {
    QMap<QString, QByteArray> files;
    // Walks subfolders and includes hidden files; a file that cannot be opened is left out, and
    // the keys are full paths.
    QDirIterator it(install.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files.insert(f.fileName(), f.readAll());
    }
    return files;
}
