// A million documents per kind: the main window's start, its peak memory and the smart search of
// the declaration list (lc1), against the same on an empty store and on 100,000 documents per
// kind. Each store is measured in a child process of this program (--child FOLDER), so that
// making the stores and the other runs do not count.
//
// Goals, with 1,000,000 documents per kind:
// - the window is usable after the login (shown with the first screen of every kind) within 1 s
//   of the same start on the empty store;
// - peak resident memory at most 150 MB above the empty store's, and at most 25 % above the peak
//   with 100,000 documents per kind;
// - each keystroke of "进口货物1" typed into lc1 shows its first screen of results within 30 ms
//   (median) and 100 ms (slowest) and within twice the time SQLite needs for the index query
//   alone; a one- or two-character text within 200 ms;
// - while typing, the window's event loop never stalls for more than 50 ms (the longest gap
//   between two ticks of a 10 ms timer);
// - the search index adds at most 60 % to the store's file size.
//
// bench_million [--stores FOLDER] keeps the stores it makes in FOLDER for later runs (they take
// some minutes to make); without it they are made in a temporary folder and removed.

#include "BenchSupport.h"
#include "BenchWindow.h"

#include "app/DocumentKind.h"
#include "app/TForm1.h"
#include "backup/BackupMaker.h"
#include "backup/DailyBackup.h"
#include "catalogue/Catalogue.h"
#include "common/AppError.h"
#include "common/InstallDir.h"
#include "data/RecordSet.h"
#include "records/KindRecords.h"
#include "records/RecordGrid.h"
#include "search/SearchIndex.h"
#include "store/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

const QString kTyped = QStringLiteral("进口货物1");
constexpr int kRounds = 5;
constexpr int kChunk = 100000; // documents per kind made in one transaction
constexpr double kStartGoalMs = 1000;
constexpr double kMemoryGoalMb = 150;
constexpr double kMemoryGrowthGoal = 1.25;
constexpr double kMedianGoalMs = 30, kWorstGoalMs = 100, kIndexRatioGoal = 2.0, kShortGoalMs = 200;
constexpr double kStallGoalMs = 50;
constexpr double kIndexShareGoal = 0.60;
constexpr int kTypistPauseMs = 120;

// The longest gap between two ticks of a 10 ms timer while it runs.
class StallMeter {
public:
    StallMeter() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_clock.isValid())
                m_longest = std::max(m_longest, bench::msSince(m_clock));
            m_clock.start();
        });
    }
    void start() {
        m_clock.invalidate();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_longest = 0;
};

// The child: one start of the window on the store in `folder`, then the search typed.
int child(int argc, char** argv, const QString& folder) {
    bench::GuiApp app(argc, argv);
    InstallDir::set(folder);
    const long long baseKb = bench::statusKb("VmRSS");

    QElapsedTimer t;
    t.start();
    auto window = std::make_unique<TForm1>();
    const double openedMs = bench::msSince(t);
    if (!bench::startWindow(*window))
        return 2;
    const double activatedMs = bench::msSince(t);
    const Catalogue::KindDef& def = Catalogue::kind(1);
    bench::showTab(*window, def.listCaption);
    window->show();
    window->activateWindow();
    bench::settle();
    const double startMs = bench::msSince(t);
    std::printf("phases %.1f %.1f\n", openedMs, activatedMs);
    RecordSet* set = window->kind(1)->query();
    KindRecords* records = window->kind(1)->records();
    std::printf("start %.1f\nfirst_screen_rows %d\n", startMs, set->rowCount());
    // Every kind's keys in, as a clerk who waits a moment finds them.
    bench::runUntil([&] {
        for (int n = 1; n <= int(Catalogue::kinds().size()); ++n)
            if (window->kind(n)->records()->isSearching())
                return false;
        return true;
    });
    std::printf("all_keys %.1f\nrows %d\n", bench::msSince(t), set->rowCount());

    auto* edit = window->findChild<QLineEdit*>(def.searchEdit);
    if (set->rowCount() > 0 && edit) {
        edit->setFocus();
        bench::settle();
        // The index query alone, for the texts it narrows.
        bench::ReferenceReader reference(InstallDir::file(Database::fileName()));
        const QString indexSql = QStringLiteral("SELECT rowid FROM \"%1\" WHERE \"%1\" MATCH :%2")
                                     .arg(SearchIndex::indexTable(def.table), SearchIndex::phraseParameter());
        for (int i = 0; i < kTyped.size(); ++i) {
            const QString text = kTyped.left(i + 1);
            if (!SearchIndex::narrows(text))
                continue;
            std::vector<double> ms;
            long long found = 0;
            for (int r = 0; r < kRounds; ++r) {
                QElapsedTimer q;
                q.start();
                found =
                    reference.read(indexSql, {{SearchIndex::phraseParameter(), SearchIndex::phrase(text)}});
                ms.push_back(bench::msSince(q));
            }
            std::printf("index %d %.2f %lld\n", i + 1, bench::median(ms), found);
        }

        StallMeter stalls;
        for (int round = 0; round < kRounds; ++round) {
            edit->clear();
            bench::runUntil([&] { return !records->isSearching(); });
            bench::settle();
            stalls.start();
            for (int i = 0; i < kTyped.size(); ++i) {
                bool opened = false;
                const auto c = QObject::connect(set, &RecordSet::opened, [&] { opened = true; });
                QElapsedTimer k;
                k.start();
                bench::typeCharacter(edit, kTyped.mid(i, 1));
                bench::runUntil([&] { return opened; }, 10000);
                QApplication::processEvents(); // the grid painted with the first screen
                const double ms = bench::msSince(k);
                QObject::disconnect(c);
                std::printf("key %d %.2f %d\n", i + 1, ms, set->rowCount());
                // A clerk types on; the last keystroke's result is read to its end.
                if (i + 1 < kTyped.size())
                    bench::runUntil([] { return false; }, kTypistPauseMs);
                else
                    bench::runUntil([&] { return !records->isSearching(); });
            }
            stalls.stop();
            std::printf("found %d\n", set->rowCount());
        }
        std::printf("stall %.1f\n", stalls.longest());
    }
    std::printf("hwm %lld\nbase %lld\n", bench::statusKb("VmHWM"), baseKb);
    std::fflush(stdout);
    window.reset();
    Database::close();
    return 0;
}

struct Figures {
    double start = -1, allKeys = -1, stall = -1;
    long long hwm = -1, rows = 0, found = 0;
    std::map<int, std::vector<double>> keys; // keystroke -> times
    std::map<int, double> index;             // keystroke -> index query time
    std::map<int, long long> candidates;
};

bool runChild(const QString& folder, Figures& f) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), folder});
    if (!p.waitForFinished(1800000) || p.exitCode() != 0) {
        std::printf("FAIL: the child on %s ended with %d\n", folder.toUtf8().constData(), p.exitCode());
        return false;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        if (w.size() < 2)
            continue;
        if (w[0] == "start")
            f.start = w[1].toDouble();
        else if (w[0] == "all_keys")
            f.allKeys = w[1].toDouble();
        else if (w[0] == "rows")
            f.rows = w[1].toLongLong();
        else if (w[0] == "found")
            f.found = w[1].toLongLong();
        else if (w[0] == "stall")
            f.stall = w[1].toDouble();
        else if (w[0] == "hwm")
            f.hwm = w[1].toLongLong();
        else if (w[0] == "key" && w.size() >= 3)
            f.keys[w[1].toInt()].push_back(w[2].toDouble());
        else if (w[0] == "index" && w.size() >= 4) {
            f.index[w[1].toInt()] = w[2].toDouble();
            f.candidates[w[1].toInt()] = w[3].toLongLong();
        }
    }
    return f.start >= 0 && f.hwm > 0;
}

// The bytes of the search index and of the whole store file.
std::pair<long long, long long> indexShare(const QString& path) {
    sqlite3* db = nullptr;
    long long index = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT sum(pgsize) FROM dbstat WHERE name LIKE 'jk%search%'", -1, &st,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            index = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return {index, QFileInfo(path).size()};
}

// An installation folder with `rows` documents per kind, made unless it is there already, and
// the day's backup made so that the measured start is an ordinary one.
bool makeStore(const QString& folder, int rows) {
    QDir().mkpath(folder);
    InstallDir::set(folder);
    const QString path = InstallDir::file(Database::fileName());
    const QString ready = folder + QStringLiteral("/bench-ready");
    if (!QFileInfo::exists(ready)) {
        QFile::remove(path);
        Database::open();
        Database::close();
        QElapsedTimer t;
        t.start();
        for (int done = 0; done < rows; done += kChunk) {
            bench::fillRecordTables(path, std::min(kChunk, rows - done), 20240611u + unsigned(done));
            std::printf("  %s: %d documents per kind, %.0f s\n", folder.toUtf8().constData(),
                        std::min(rows, done + kChunk), bench::msSince(t) / 1000);
            std::fflush(stdout);
        }
        QFile f(ready);
        f.open(QIODevice::WriteOnly);
    }
    try {
        Database::open();
        if (DailyBackup::isDue(QDate::currentDate()))
            BackupMaker::make(false, {});
        Database::close();
    } catch (const AppError& e) {
        std::printf("%s\n", e.text().toUtf8().constData());
        return false;
    }
    return true;
}

double ms(const std::vector<double>& v, bool worst) {
    if (v.empty())
        return -1;
    return worst ? *std::max_element(v.begin(), v.end()) : bench::median(v);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    QString stores;
    std::unique_ptr<QTemporaryDir> temp;
    if (argc == 3 && QByteArray(argv[1]) == "--stores") {
        stores = QString::fromLocal8Bit(argv[2]);
    } else {
        temp = std::make_unique<QTemporaryDir>();
        stores = temp->path();
    }

    const std::vector<std::pair<QString, int>> sizes = {
        {"empty", 0}, {"100000", 100000}, {"1000000", 1000000}};
    std::map<int, Figures> figures;
    bool ok = true;
    for (const auto& [name, rows] : sizes) {
        const QString folder = stores + QLatin1Char('/') + name;
        if (!makeStore(folder, rows)) {
            std::printf("FAIL: cannot make the store in %s\n", folder.toUtf8().constData());
            return 2;
        }
        Figures& f = figures[rows];
        if (!runChild(folder, f))
            return 1;
        const auto [indexBytes, fileBytes] = indexShare(folder + QStringLiteral("/trfp.db"));
        std::printf("\n%d documents per kind: file %.0f MB, index %.0f MB\n", rows,
                    double(fileBytes) / 1048576, double(indexBytes) / 1048576);
        std::printf("  window usable after %.0f ms (all keys in after %.0f ms), peak memory %.1f MB\n",
                    f.start, f.allKeys, double(f.hwm) / 1024);
        for (const auto& [key, times] : f.keys) {
            std::printf("  keystroke %d \"%s\": first screen %.1f ms median, %.1f ms slowest", key,
                        kTyped.left(key).toUtf8().constData(), ms(times, false), ms(times, true));
            if (f.index.count(key))
                std::printf("; index query %.2f ms (%lld candidates)", f.index[key], f.candidates[key]);
            std::printf("\n");
        }
        if (rows > 0)
            std::printf("  found %lld documents, longest stall of the event loop while typing %.1f ms\n",
                        f.found, f.stall);
        if (rows == 1000000) {
            const double share = double(indexBytes) / double(fileBytes - indexBytes);
            std::printf("  the index adds %.0f %% to the file (goal <= %.0f %%)\n", share * 100,
                        kIndexShareGoal * 100);
            if (indexBytes < 0 || share > kIndexShareGoal) {
                std::printf("FAIL: index share\n");
                ok = false;
            }
        }
    }

    const Figures& empty = figures[0];
    const Figures& mid = figures[100000];
    const Figures& big = figures[1000000];
    std::printf("\nGoals at 1,000,000 documents per kind:\n");
    const double startAbove = big.start - empty.start;
    std::printf("  start %.0f ms above the empty store (goal <= %.0f)\n", startAbove, kStartGoalMs);
    ok = ok && startAbove <= kStartGoalMs;
    const double memAbove = double(big.hwm - empty.hwm) / 1024;
    const double growth = double(big.hwm) / double(mid.hwm);
    std::printf(
        "  peak memory %.1f MB above the empty store (goal <= %.0f), %.2f× the peak at 100,000 (goal <= "
        "%.2f)\n",
        memAbove, kMemoryGoalMb, growth, kMemoryGrowthGoal);
    ok = ok && memAbove <= kMemoryGoalMb && growth <= kMemoryGrowthGoal;
    for (const auto& [key, times] : big.keys) {
        const double median = ms(times, false), worst = ms(times, true);
        bool met;
        if (big.index.count(key)) {
            const double ratio = median / std::max(big.index.at(key), 0.001);
            met = median <= kMedianGoalMs && worst <= kWorstGoalMs && ratio <= kIndexRatioGoal;
            std::printf(
                "  keystroke %d: %.1f / %.1f ms (goal %.0f / %.0f), %.2f× the index query (goal <= %.1f)%s\n",
                key, median, worst, kMedianGoalMs, kWorstGoalMs, ratio, kIndexRatioGoal,
                met ? "" : "  NOT MET");
        } else {
            met = median <= kShortGoalMs;
            std::printf("  keystroke %d: %.1f ms median (goal <= %.0f)%s\n", key, median, kShortGoalMs,
                        met ? "" : "  NOT MET");
        }
        ok = ok && met;
    }
    std::printf("  longest stall %.1f ms (goal <= %.0f)\n", big.stall, kStallGoalMs);
    ok = ok && big.stall >= 0 && big.stall <= kStallGoalMs;
    std::printf(ok ? "PASS\n" : "FAIL\n");
    return ok ? 0 : 1;
}
