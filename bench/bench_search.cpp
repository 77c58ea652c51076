// The smart search of the declaration list (lc1) on a store of 100,000 documents per kind, in the
// real main window: five characters typed one at a time, each keystroke timed until the grid has
// been repainted with the result, which is read off the window's thread.
//
// Goals: every keystroke takes at most 1.5 times the time the SQLite C API needs to step through
// the same search (the statement the program runs, with the typed text bound, every column read
// as text: from the third character on, narrowed by the search index), measured in the same run,
// and no keystroke takes more than 300 ms. The C API's time for the statement without the index
// is printed beside it.

#include "BenchSupport.h"
#include "BenchWindow.h"

#include "app/DocumentKind.h"
#include "app/TForm1.h"
#include "catalogue/Catalogue.h"
#include "common/Fonts.h"
#include "common/InstallDir.h"
#include "data/RecordSet.h"
#include "records/KindRecords.h"
#include "records/RecordGrid.h"
#include "search/KindStatement.h"
#include "store/Database.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 3;
constexpr double kRatioGoal = 1.5;
constexpr double kLimitMs = 300.0;

// The first two characters match most documents, the last ones a few hundred.
const QString kTyped = QStringLiteral("进口货物1");

} // namespace

int main(int argc, char** argv) {
    bench::GuiApp app(argc, argv);

    bench::TempInstallation dir;
    if (!dir.isValid())
        return 2;
    Database::open();
    Database::close();
    const QString path = dir.filePath(Database::fileName());
    bench::fillRecordTables(path, kRows);
    std::printf("filled %d rows in each of jk1..jk4\n", kRows);

    const Catalogue::KindDef& def = Catalogue::kind(1);
    auto window = std::make_unique<TForm1>();
    if (!bench::startWindow(*window))
        return 2;
    bench::showListLoaded(*window, 1);
    KindRecords* records = window->kind(1)->records();
    auto* edit = window->findChild<QLineEdit*>(def.searchEdit);
    RecordGrid* grid = window->kind(1)->grid();
    RecordSet* set = window->kind(1)->query();
    if (!edit || !grid || !set || set->rowCount() != kRows || !grid->isVisible()) {
        std::printf("FAIL: the declaration list is not set up (rows %d)\n", set ? set->rowCount() : -1);
        return 1;
    }
    edit->setFocus();
    bench::settle();

    // The word is typed in several rounds (the box emptied between them); each keystroke is judged
    // by its median over the rounds, against the median of the C API reads of the same search
    // made just before it, so that a moment of load on the machine does not decide the result.
    bench::ReferenceReader reference(path);
    const int n = int(kTyped.size());
    std::vector<std::vector<double>> typed(n), ref(n), plain(n);
    std::vector<long long> referenceRows(n);
    bool ok = true;
    for (int round = 1; round <= kRounds; ++round) {
        edit->clear();
        bench::settle();
        for (int i = 0; i < n; ++i) {
            const QString text = kTyped.left(i + 1);
            // The statement as the program runs it, narrowed by the index where it can.
            const KindQuery query = KindQuery::search(def, text);
            const KindStatement statement = KindStatement::of(
                query, QSqlDatabase::database(Database::connectionName()), Database::dialect());
            const QString sql = statement.sql;
            QMap<QString, QString> params;
            for (auto p = statement.params.cbegin(); p != statement.params.cend(); ++p)
                params.insert(p.key(), p.value().toString());
            QElapsedTimer t;
            t.start();
            referenceRows[i] = reference.read(sql, params);
            ref[i].push_back(bench::msSince(t));
            t.start();
            const long long plainRows = reference.read(KindStatement::searched(query).sql, params);
            plain[i].push_back(bench::msSince(t));
            if (plainRows != referenceRows[i]) {
                std::printf("FAIL: \"%s\" finds %lld rows through the index, %lld without\n",
                            text.toUtf8().constData(), referenceRows[i], plainRows);
                ok = false;
            }

            // Where the time goes: until the old result is closed, reading the new one, showing it.
            double closedAt = -1, openedAt = -1;
            const auto c1 = QObject::connect(set, &RecordSet::closed, [&] { closedAt = bench::msSince(t); });
            const auto c2 = QObject::connect(set, &RecordSet::opened, [&] { openedAt = bench::msSince(t); });
            t.start();
            bench::typeCharacter(edit, kTyped.mid(i, 1));
            // The whole result: the first screen, then the rest of its keys.
            bench::runUntil([records] { return !records->isSearching(); });
            bench::settle();
            const double ms = bench::msSince(t);
            QObject::disconnect(c1);
            QObject::disconnect(c2);
            typed[i].push_back(ms);

            const int shown = set->rowCount();
            std::printf("round %d keystroke %d \"%s\": %d rows, %.1f ms (close %.1f, read %.1f, show %.1f), "
                        "C API %.1f ms\n",
                        round, i + 1, text.toUtf8().constData(), shown, ms, closedAt, openedAt - closedAt,
                        ms - openedAt, ref[i].back());
            if (edit->text() != text || shown != referenceRows[i] || set->rowCount() != referenceRows[i]) {
                std::printf("FAIL: the grid shows %d rows for \"%s\", the C API read %lld\n", shown,
                            edit->text().toUtf8().constData(), referenceRows[i]);
                ok = false;
            }
        }
    }

    double worst = 0, worstRatio = 0;
    for (int i = 0; i < n; ++i) {
        const double ms = bench::median(typed[i]), refMs = bench::median(ref[i]);
        const double ratio = ms / refMs;
        worst = std::max(worst, ms);
        worstRatio = std::max(worstRatio, ratio);
        std::printf(
            "keystroke %d \"%s\": %lld rows, %.1f ms (slowest round %.1f), C API %.1f ms, ratio %.2f; "
            "C API without the index %.1f ms\n",
            i + 1, kTyped.left(i + 1).toUtf8().constData(), referenceRows[i], ms,
            *std::max_element(typed[i].begin(), typed[i].end()), refMs, ratio, bench::median(plain[i]));
        if (ratio > kRatioGoal) {
            std::printf("FAIL: keystroke %d took %.2f times the C API read (goal <= %.1f)\n", i + 1, ratio,
                        kRatioGoal);
            ok = false;
        }
        if (ms > kLimitMs) {
            std::printf("FAIL: keystroke %d took %.1f ms (goal <= %.0f ms)\n", i + 1, ms, kLimitMs);
            ok = false;
        }
    }
    std::printf("medians of %d rounds: slowest keystroke %.1f ms (goal <= %.0f), highest ratio %.2f "
                "(goal <= %.1f)\n",
                kRounds, worst, kLimitMs, worstRatio, kRatioGoal);
    std::printf(ok ? "PASS\n" : "FAIL\n");
    window.reset();
    Database::close();
    return ok ? 0 : 1;
}
