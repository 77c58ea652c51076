// The store on a database server, with 100,000 documents per kind: opening the four record sets
// as the main window's activation does, and the smart search of the declaration list typed one
// character at a time in the real main window. Each is compared with libpq reading the same
// statements (as the server runs them, every value taken as text) in the same run.
//
// Goals: the open takes at most 2 times the libpq reads, every keystroke at most 1.5 times.
//
// The server is a private cluster this program starts in a folder under /tmp and removes at the
// end (tests/support/pgcluster.sh); the documents reach it through `trfp copy-store`'s copy.

#include "BenchSupport.h"
#include "BenchWindow.h"

#include "app/DocumentKind.h"
#include "app/TForm1.h"
#include "catalogue/Catalogue.h"
#include "data/RecordSet.h"
#include "records/KindRecords.h"
#include "records/RecordGrid.h"
#include "search/KindStatement.h"
#include "sql/PgStatement.h"
#include "store/Database.h"
#include "store/StoreCopy.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTabWidget>
#include <libpq-fe.h>
#include <memory>

namespace {

constexpr int kRows = 100000;
constexpr int kRepeats = 5;
constexpr int kRounds = 3;
constexpr double kOpenGoal = 2.0;
constexpr double kKeystrokeGoal = 1.5;
const QString kTyped = QStringLiteral("进口货物1");

// libpq on a connection of its own: runs a statement and takes every value as text.
class ReferenceReader {
public:
    ReferenceReader(const QString& host, const QString& name) {
        const QByteArray info = QStringLiteral("host=%1 dbname=%2 user=postgres").arg(host, name).toUtf8();
        m_c = PQconnectdb(info.constData());
        if (PQstatus(m_c) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(m_c));
    }
    ~ReferenceReader() { PQfinish(m_c); }
    long long read(const QString& sql, const QMap<QString, QString>& params = {}) {
        const PgStatement st(sql);
        std::vector<QByteArray> texts;
        std::vector<const char*> values;
        for (const QString& p : st.parameters())
            texts.push_back(params.value(p).toUtf8());
        for (const QByteArray& t : texts)
            values.push_back(t.constData());
        const QByteArray text = st.text().toUtf8();
        PGresult* r = PQexecParams(m_c, text.constData(), int(values.size()), nullptr, values.data(), nullptr,
                                   nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            throw std::runtime_error(PQresultErrorMessage(r));
        const int rows = PQntuples(r), columns = PQnfields(r);
        for (int n = 0; n < rows; ++n)
            for (int c = 0; c < columns; ++c)
                if (!PQgetisnull(r, n, c))
                    sink += std::size_t(PQgetlength(r, n, c)) + std::size_t(*PQgetvalue(r, n, c));
        PQclear(r);
        return rows;
    }
    std::size_t sink = 0;

private:
    PGconn* m_c = nullptr;
};

bool cluster(const char* action, const QString& folder) {
    return QProcess::execute("bash", {QStringLiteral(TRFP_PGCLUSTER_SCRIPT), action, folder}) == 0;
}

} // namespace

int main(int argc, char** argv) {
    bench::GuiApp app(argc, argv);
    const QString folder = QStringLiteral("/tmp/trfp-pgbench-%1").arg(QCoreApplication::applicationPid());
    if (!cluster("start", folder))
        return 2;
    const auto removeCluster = qScopeGuard([&] { cluster("stop", folder); });
    const QString name = QStringLiteral("bench");
    if (QProcess::execute("psql", {"-h", folder, "-U", "postgres", "-qc", "CREATE DATABASE " + name}) != 0)
        return 2;

    // The documents are made in a file store and copied onto the server.
    bench::TempInstallation dir;
    if (!dir.isValid())
        return 2;
    Database::open();
    Database::close();
    bench::fillRecordTables(dir.filePath(Database::fileName()), kRows);
    ServerSettings server;
    server.host = folder;
    server.name = name;
    server.user = QStringLiteral("postgres");
    QElapsedTimer copyTime;
    copyTime.start();
    StoreCopy::run(dir.filePath(Database::fileName()), server);
    std::printf("copied %d documents per kind onto the server in %.1f s\n", kRows,
                bench::msSince(copyTime) / 1000);
    {
        QFile ini(dir.filePath(QStringLiteral("database.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return 2;
        ini.write(QStringLiteral("[Database]\nDriver=postgresql\nHost=%1\nName=%2\nUser=postgres\n")
                      .arg(folder, name)
                      .toUtf8());
    }
    QProcess::execute("psql", {"-h", folder, "-U", "postgres", "-d", name, "-qc", "VACUUM ANALYZE"});
    ReferenceReader reference(folder, name);
    bool ok = true;

    // Opening the four sets.
    Database::open();
    std::vector<double> openMs, refMs;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        QElapsedTimer t;
        t.start();
        for (const Catalogue::KindDef& def : Catalogue::kinds())
            reference.read(def.openSql);
        refMs.push_back(bench::msSince(t));
        std::vector<std::unique_ptr<RecordSet>> sets;
        t.start();
        for (const Catalogue::KindDef& def : Catalogue::kinds()) {
            sets.push_back(std::make_unique<RecordSet>(def.querySet));
            sets.back()->setSql(def.openSql);
            sets.back()->setBaseTable(def.table, QStringLiteral("编号"));
            sets.back()->open();
        }
        openMs.push_back(bench::msSince(t));
        for (const auto& s : sets)
            if (s->rowCount() != kRows)
                ok = false;
        std::printf("open of the four sets: %.1f ms, libpq %.1f ms\n", openMs.back(), refMs.back());
    }
    const double openRatio = bench::median(openMs) / bench::median(refMs);
    std::printf("open: median %.1f ms, libpq %.1f ms, ratio %.2f (goal <= %.1f)\n", bench::median(openMs),
                bench::median(refMs), openRatio, kOpenGoal);
    ok = ok && openRatio <= kOpenGoal;
    Database::close();

    // The search, typed into the real window.
    const Catalogue::KindDef& def = Catalogue::kind(1);
    auto window = std::make_unique<TForm1>();
    if (!bench::startWindow(*window))
        return 2;
    bench::showListLoaded(*window, 1);
    KindRecords* records = window->kind(1)->records();
    auto* edit = window->findChild<QLineEdit*>(def.searchEdit);
    RecordGrid* grid = window->kind(1)->grid();
    RecordSet* set = window->kind(1)->query();
    if (!edit || !grid || !set || set->rowCount() != kRows) {
        std::printf("FAIL: the declaration list is not set up (rows %d)\n", set ? set->rowCount() : -1);
        return 1;
    }
    edit->setFocus();
    bench::settle();
    const int n = int(kTyped.size());
    std::vector<std::vector<double>> typed(n), ref(n);
    std::vector<long long> rows(n);
    for (int round = 1; round <= kRounds; ++round) {
        edit->clear();
        bench::settle();
        for (int i = 0; i < n; ++i) {
            const QString text = kTyped.left(i + 1);
            const KindStatement statement = KindStatement::searched(KindQuery::search(def, text));
            QMap<QString, QString> params;
            for (auto p = statement.params.cbegin(); p != statement.params.cend(); ++p)
                params.insert(p.key(), p.value().toString());
            QElapsedTimer t;
            t.start();
            rows[i] = reference.read(statement.sql, params);
            ref[i].push_back(bench::msSince(t));
            t.start();
            bench::typeCharacter(edit, kTyped.mid(i, 1));
            // The search reads on a thread of its own: the set opens with its first screen, and
            // the rest of its keys follow.
            bench::runUntil([records] { return !records->isSearching(); });
            bench::settle();
            typed[i].push_back(bench::msSince(t));
            if (set->rowCount() != rows[i]) {
                std::printf("FAIL: the list has %d rows for \"%s\", libpq read %lld\n", set->rowCount(),
                            text.toUtf8().constData(), rows[i]);
                ok = false;
            }
        }
    }
    double worstRatio = 0;
    for (int i = 0; i < n; ++i) {
        const double ms = bench::median(typed[i]), refMedian = bench::median(ref[i]);
        worstRatio = std::max(worstRatio, ms / refMedian);
        std::printf("keystroke %d \"%s\": %lld rows, %.1f ms, libpq %.1f ms, ratio %.2f\n", i + 1,
                    kTyped.left(i + 1).toUtf8().constData(), rows[i], ms, refMedian, ms / refMedian);
    }
    std::printf("keystrokes: highest ratio %.2f (goal <= %.1f)\n", worstRatio, kKeystrokeGoal);
    ok = ok && worstRatio <= kKeystrokeGoal;
    window.reset();
    Database::close();
    std::printf(ok ? "PASS\n" : "FAIL\n");
    return ok ? 0 : 1;
}
