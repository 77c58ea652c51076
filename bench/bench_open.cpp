// Opening the four record sets on a store of 100,000 documents per kind, as the main window's
// activation does (jk1qry..jk4qry with each kind's statement).
//
// Goals: the open takes at most twice the time the SQLite C API needs to step through the same
// four queries reading every column as text (measured in the same run), and the peak resident
// memory with the filled store is at most 1.5 times the database file's size above the peak with
// an empty store. The peaks are measured in child processes of this program (--child FOLDER), so
// that filling the store does not count.

#include "BenchSupport.h"

#include "catalogue/Catalogue.h"
#include "common/InstallDir.h"
#include "data/RecordSet.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kRepeats = 5;
constexpr double kTimeGoal = 2.0;
constexpr double kMemoryGoal = 1.5;

std::vector<std::unique_ptr<RecordSet>> makeSets() {
    std::vector<std::unique_ptr<RecordSet>> sets;
    for (const Catalogue::KindDef& def : Catalogue::kinds()) {
        auto set = std::make_unique<RecordSet>(def.querySet);
        set->setSql(def.openSql);
        set->setBaseTable(def.table, QStringLiteral("编号"));
        sets.push_back(std::move(set));
    }
    return sets;
}

// The child: opens the store in `folder` and the four sets, then reports rows and peak memory.
int child(const QString& folder) {
    InstallDir::set(folder);
    Database::open();
    auto sets = makeSets();
    long long rows = 0;
    for (auto& set : sets) {
        set->open();
        rows += set->rowCount();
    }
    std::printf("rows %lld hwm %lld\n", rows, bench::statusKb("VmHWM"));
    return 0;
}

// Runs the child on `folder`; returns its peak resident memory in kB (-1 on failure).
long long childPeak(const QString& folder, long long* rows) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), folder});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "child failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 4)
        return -1;
    *rows = parts[1].toLongLong();
    return parts[3].toLongLong();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--child"))
        return child(args[2]);

    QTemporaryDir emptyDir, fullDir;
    if (!emptyDir.isValid() || !fullDir.isValid())
        return 2;

    // An empty store and a filled one, both made by the program itself.
    InstallDir::set(emptyDir.path());
    Database::open();
    Database::close();
    InstallDir::set(fullDir.path());
    Database::open();
    Database::close();
    const QString path = fullDir.filePath(Database::fileName());
    QElapsedTimer fillTimer;
    fillTimer.start();
    bench::fillRecordTables(path, kRows);
    std::printf("filled %d rows in each of jk1..jk4 in %.0f ms\n", kRows, bench::msSince(fillTimer));
    const long long fileKb = QFileInfo(path).size() / 1024;
    std::printf("database file: %.1f MB\n", double(fileKb) / 1024.0);

    // Time: the C API reference and the program's open, alternately.
    Database::open();
    auto sets = makeSets();
    bench::ReferenceReader reference(path);
    std::vector<double> capi, program;
    long long referenceRows = 0, programRows = 0;
    for (int run = 0; run < kRepeats; ++run) {
        QElapsedTimer t;
        t.start();
        referenceRows = 0;
        for (const Catalogue::KindDef& def : Catalogue::kinds())
            referenceRows += reference.read(def.openSql);
        capi.push_back(bench::msSince(t));

        for (auto& set : sets)
            set->close();
        t.start();
        programRows = 0;
        for (auto& set : sets) {
            set->open();
            programRows += set->rowCount();
        }
        program.push_back(bench::msSince(t));
        std::printf("run %d: C API %.1f ms, record sets %.1f ms\n", run + 1, capi.back(), program.back());
    }
    sets.clear();
    Database::close();
    if (referenceRows != programRows || programRows != 4LL * kRows) {
        std::printf("FAIL: rows read: C API %lld, record sets %lld\n", referenceRows, programRows);
        return 1;
    }
    const double timeRatio = bench::median(program) / bench::median(capi);
    std::printf("open time: record sets %.1f ms, C API %.1f ms (medians of %d), ratio %.2f (goal <= %.1f)\n",
                bench::median(program), bench::median(capi), kRepeats, timeRatio, kTimeGoal);

    // Memory: peaks of the program with the empty and with the filled store.
    long long emptyRows = 0, fullRows = 0;
    const long long emptyPeak = childPeak(emptyDir.path(), &emptyRows);
    const long long fullPeak = childPeak(fullDir.path(), &fullRows);
    if (emptyPeak < 0 || fullPeak < 0 || fullRows != 4LL * kRows) {
        std::printf("FAIL: the child processes did not report their peak memory\n");
        return 1;
    }
    const double memoryRatio = double(fullPeak - emptyPeak) / double(fileKb);
    std::printf("peak memory: empty store %.1f MB, filled store %.1f MB, growth %.1f MB\n",
                emptyPeak / 1024.0, fullPeak / 1024.0, (fullPeak - emptyPeak) / 1024.0);
    std::printf("memory growth / file size: %.2f (goal <= %.1f)\n", memoryRatio, kMemoryGoal);

    bool ok = true;
    if (timeRatio > kTimeGoal) {
        std::printf("FAIL: open time ratio %.2f above %.1f\n", timeRatio, kTimeGoal);
        ok = false;
    }
    if (memoryRatio > kMemoryGoal) {
        std::printf("FAIL: memory ratio %.2f above %.1f\n", memoryRatio, kMemoryGoal);
        ok = false;
    }
    std::printf(ok ? "PASS\n" : "FAIL\n");
    return ok ? 0 : 1;
}
