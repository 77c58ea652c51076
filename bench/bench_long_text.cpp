// One line of 1 MB (no line break anywhere) in the main window as the clerk meets it: in a memo,
// the row shown on the form, the list grid showing it, a cell editor opened on it and left, the
// text pasted into an empty form, a key typed, the row saved and the form printed; then in a
// one-line field, the row shown and a key typed. Each step is timed from its start until the
// window has painted what follows from it; that is how long the window cannot answer. Two texts:
// words with blanks between them, and one without any blank, which Qt can only break anywhere.
//
// Goal: no step keeps the window from answering for more than a second, and the fields keep the
// whole text (on screen, in the store).
//
// Usage: bench_long_text [characters]   (1,048,576 when not given)

#include "BenchSupport.h"
#include "BenchWindow.h"

#include "app/DocumentKind.h"
#include "app/TForm1.h"
#include "common/Fonts.h"
#include "common/InstallDir.h"
#include "data/RecordSet.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"
#include "kinds/KindForm.h"
#include "printing/PrintOutput.h"
#include "records/RecordGrid.h"
#include "store/Database.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>

namespace {

constexpr double kGoalMs = 1000.0;

// One paragraph of `n` characters: trade words with blanks between them, Chinese and ASCII, the
// way a pasted document reads when its line breaks were lost.
QString wordsLine(int n) {
    QString s;
    s.reserve(n + 16);
    for (int i = 0; s.size() < n; ++i)
        s += bench::words()[i * 7 % bench::words().size()] + QLatin1Char(' ');
    s.truncate(n);
    return s;
}

// One "word" of `n` characters with no place to break but anywhere.
QString unbrokenLine(int n) {
    QString s;
    s.reserve(n);
    for (int i = 0; i < n; ++i)
        s += QLatin1Char('A' + i % 26);
    return s;
}

// Runs `step`, then lets the window handle what it caused and paint itself.
double timed(TForm1& window, const std::function<void()>& step) {
    QElapsedTimer t;
    t.start();
    step();
    QApplication::processEvents();
    window.grab();
    QApplication::processEvents();
    return bench::msSince(t);
}

struct Result {
    const char* name;
    double ms;
};

// Times every step with one text in a new main window on the current installation.
bool measure(const QString& text) {
    TForm1 window;
    if (!bench::startWindow(window))
        return false;
    window.show();
    QApplication::processEvents();

    DocumentKind* kind = window.kind(1);
    RecordSet* set = kind->query();
    FieldMemo* memo = kind->form()->memo(QStringLiteral("m6"));
    // Two stored documents: a short one, then one whose m6 is the long line.
    {
        QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
        q.prepare(QStringLiteral("insert into jk1 (m1, m6) values (?, ?)"));
        q.addBindValue(QStringLiteral("short"));
        q.addBindValue(QStringLiteral("short"));
        q.exec();
        q.addBindValue(QStringLiteral("long"));
        q.addBindValue(text);
        q.exec();
    }
    set->close();
    set->open();
    bench::showTab(window, QStringLiteral("进出口申报单"));
    timed(window, [] {});

    std::vector<Result> results;
    results.push_back({"the form shows the long row", timed(window, [&] { set->setCurrentRow(1); })});
    const bool shownWhole = memo->toPlainText() == text;
    results.push_back({"the form goes back to the short row", timed(window, [&] { set->setCurrentRow(0); })});
    results.push_back({"the list tab shows the grid",
                       timed(window, [&] { bench::showTab(window, QStringLiteral("进出口申报单明细")); })});
    results.push_back({"the grid moves onto the long row", timed(window, [&] { set->setCurrentRow(1); })});
    results.push_back({"the grid scrolls to the long cell", timed(window, [&] {
                           RecordGrid* grid = kind->grid();
                           grid->scrollTo(grid->model()->index(1, 5));
                       })});
    // The long cell opened for editing and left again: the whole text is written back.
    results.push_back({"a cell editor opens on the long cell", timed(window, [&] {
                           RecordGrid* grid = kind->grid();
                           grid->setFocus();
                           grid->setCurrentIndex(grid->model()->index(1, 5));
                           grid->edit(grid->currentIndex());
                       })});
    results.push_back({"the cell editor closes", timed(window, [&] { kind->grid()->setFocus(); })});
    const bool cellWhole = set->value(1, set->columnIndex(QStringLiteral("m6"))).toString() == text;
    results.push_back({"the form tab again",
                       timed(window, [&] { bench::showTab(window, QStringLiteral("进出口申报单")); })});

    // A new document, the long line pasted into its empty memo with Ctrl+V.
    timed(window, [&] { set->Append(); });
    QApplication::clipboard()->setText(text);
    memo->setFocus();
    results.push_back({"Ctrl+V pastes the line into the memo",
                       timed(window, [&] { QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier); })});
    const bool pastedWhole = memo->toPlainText() == text;
    results.push_back({"a key typed at the end of the box", timed(window, [&] {
                           memo->moveCursor(QTextCursor::End);
                           QTest::keyClick(memo, Qt::Key_X);
                       })});
    results.push_back({"the document is saved", timed(window, [&] { set->UpdateBatch(); })});
    QString stored;
    {
        QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
        q.exec(QStringLiteral("select m6 from jk1 order by 编号 desc limit 1"));
        if (q.next())
            stored = q.value(0).toString();
    }
    // The key went in where the caret stood: at the end of what the box shows.
    const qsizetype at = qMin(text.size(), FieldMemo::shownLength);
    const bool storedWhole = stored == text.left(at) + QLatin1Char('x') + text.mid(at);

    window.printOutput().setPdfFile(InstallDir::file(QStringLiteral("long.pdf")));
    results.push_back({"the form is printed (to PDF)", timed(window, [&] {
                           QTest::mouseClick(
                               kind->form()->findChild<QAbstractButton*>(QStringLiteral("j1btn")),
                               Qt::LeftButton);
                       })});
    window.printOutput().setPdfFile({});

    // The same text in a one-line field (e9) of a third document.
    {
        QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
        q.prepare(QStringLiteral("insert into jk1 (e9) values (?)"));
        q.addBindValue(text);
        q.exec();
    }
    set->close();
    set->open();
    FieldEdit* edit = kind->form()->edit(QStringLiteral("e9"));
    results.push_back({"the form shows it in a one-line field",
                       timed(window, [&] { set->setCurrentRow(set->rowCount() - 1); })});
    const bool editWhole = edit->text() == text;
    results.push_back({"a key typed into the one-line field", timed(window, [&] {
                           edit->setFocus();
                           edit->end(false);
                           QTest::keyClick(edit, Qt::Key_X);
                       })});

    double worst = 0;
    for (const Result& r : results) {
        std::printf("  %-40s %9.1f ms\n", r.name, r.ms);
        worst = std::max(worst, r.ms);
    }
    std::printf("  whole text shown: %s, after the cell editor: %s, pasted: %s, stored: %s, in the one-line "
                "field: %s\n",
                shownWhole ? "yes" : "NO", cellWhole ? "yes" : "NO", pastedWhole ? "yes" : "NO",
                storedWhole ? "yes" : "NO", editWhole ? "yes" : "NO");
    std::printf("  longest: %.1f ms (goal: at most %.0f ms)\n", worst, kGoalMs);
    return worst <= kGoalMs && shownWhole && cellWhole && pastedWhole && storedWhole && editWhole;
}

} // namespace

int main(int argc, char** argv) {
    bench::GuiApp app(argc, argv);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : (1 << 20);

    bool ok = true;
    const struct {
        const char* name;
        QString text;
    } texts[] = {{"words and blanks", wordsLine(n)}, {"no blank", unbrokenLine(n)}};
    for (const auto& t : texts) {
        std::printf("one line of %d characters, %s:\n", int(t.text.size()), t.name);
        // A new installation, and so a new store, for each text.
        bench::TempInstallation dir;
        if (!dir.isValid())
            return 2;
        ok = measure(t.text) && ok;
        Database::close();
    }
    std::printf("%s\n", ok ? "goal met" : "GOAL MISSED");
    return ok ? 0 : 1;
}
