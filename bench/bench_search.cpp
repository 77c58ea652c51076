// The smart search of the declaration list (lc1) on a store of 100,000 documents per kind, in the
// real main window: five characters typed one at a time, each keystroke timed until the grid has
// been repainted with the result.
//
// Goals: every keystroke takes at most 1.5 times the time the SQLite C API needs to step through
// the same search (the kind's statement with the typed text bound, every column read as text),
// measured in the same run, and no keystroke takes more than 300 ms.

#include "BenchSupport.h"

#include "Catalogue.h"
#include "Database.h"
#include "DocumentKind.h"
#include "Fonts.h"
#include "InstallDir.h"
#include "RecordGrid.h"
#include "RecordSet.h"
#include "TForm1.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kReferenceRepeats = 3;
constexpr double kRatioGoal = 1.5;
constexpr double kLimitMs = 300.0;

// The first two characters match most documents, the last ones a few hundred.
const QString kTyped = QStringLiteral("进口货物1");

void typeCharacter(QWidget* w, const QString& ch) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
    QApplication::sendEvent(w, &release);
}

// Runs the event loop until the posted work (layout, repaint of the grid) is done.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::installSubstitutions();

    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    InstallDir::set(dir.path());
    Database::open();
    Database::close();
    const QString path = dir.filePath(Database::fileName());
    bench::fillRecordTables(path, kRows);
    std::printf("filled %d rows in each of jk1..jk4\n", kRows);

    const Catalogue::KindDef& def = Catalogue::kind(1);
    auto window = std::make_unique<TForm1>();
    window->setLoginRunner([] { return true; });
    window->resize(1400, 900);
    if (!window->firstShow())
        return 2;
    window->FormActivate();
    QTabWidget* pgc = window->pages();
    for (int i = 0; i < pgc->count(); ++i)
        if (pgc->tabText(i) == def.listCaption)
            pgc->setCurrentIndex(i);
    window->show();
    window->activateWindow();
    settle();

    auto* edit = window->findChild<QLineEdit*>(def.searchEdit);
    RecordGrid* grid = window->kind(1)->grid();
    RecordSet* set = window->kind(1)->query();
    if (!edit || !grid || !set || set->rowCount() != kRows || !grid->isVisible()) {
        std::printf("FAIL: the declaration list is not set up (rows %d)\n", set ? set->rowCount() : -1);
        return 1;
    }
    edit->setFocus();
    settle();

    bench::ReferenceReader reference(path);
    bool ok = true;
    double worst = 0, worstRatio = 0;
    for (int i = 1; i <= kTyped.size(); ++i) {
        const QString text = kTyped.left(i);
        QMap<QString, QString> params;
        for (const QString& p : def.searchParams)
            params.insert(p, QLatin1Char('%') + text + QLatin1Char('%'));
        std::vector<double> ref;
        long long referenceRows = 0;
        for (int r = 0; r < kReferenceRepeats; ++r) {
            QElapsedTimer t;
            t.start();
            referenceRows = reference.read(def.searchSql, params);
            ref.push_back(bench::msSince(t));
        }
        const double refMs = bench::median(ref);

        // Where the time goes: until the old result is closed, reading the new one, showing it.
        QElapsedTimer t;
        double closedAt = -1, openedAt = -1;
        const auto c1 = QObject::connect(set, &RecordSet::closed, [&] { closedAt = bench::msSince(t); });
        const auto c2 = QObject::connect(set, &RecordSet::opened, [&] { openedAt = bench::msSince(t); });
        t.start();
        typeCharacter(edit, kTyped.mid(i - 1, 1));
        settle();
        const double ms = bench::msSince(t);
        QObject::disconnect(c1);
        QObject::disconnect(c2);

        const int shown = grid->model()->rowCount();
        const double ratio = ms / refMs;
        worst = std::max(worst, ms);
        worstRatio = std::max(worstRatio, ratio);
        std::printf("keystroke %d \"%s\": %d rows, %.1f ms, C API %.1f ms, ratio %.2f"
                    " (close %.1f, read %.1f, show %.1f)\n",
                    i, text.toUtf8().constData(), shown, ms, refMs, ratio, closedAt, openedAt - closedAt,
                    ms - openedAt);
        if (edit->text() != text || shown != referenceRows || set->rowCount() != referenceRows) {
            std::printf("FAIL: the grid shows %d rows for \"%s\", the C API read %lld\n", shown,
                        edit->text().toUtf8().constData(), referenceRows);
            ok = false;
        }
        if (ratio > kRatioGoal) {
            std::printf("FAIL: keystroke %d took %.2f times the C API read (goal <= %.1f)\n", i, ratio,
                        kRatioGoal);
            ok = false;
        }
        if (ms > kLimitMs) {
            std::printf("FAIL: keystroke %d took %.1f ms (goal <= %.0f ms)\n", i, ms, kLimitMs);
            ok = false;
        }
    }
    std::printf("slowest keystroke %.1f ms (goal <= %.0f), highest ratio %.2f (goal <= %.1f)\n", worst,
                kLimitMs, worstRatio, kRatioGoal);
    std::printf(ok ? "PASS\n" : "FAIL\n");
    window.reset();
    Database::close();
    return ok ? 0 : 1;
}
