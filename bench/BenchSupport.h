#pragma once

// Helpers the benchmark programs share: a filled store of record tables, the reference read of a
// query through the SQLite C API, the resident memory of the process and a stopwatch.

#include "catalogue/Catalogue.h"
#include "common/Fonts.h"
#include "common/InstallDir.h"
#include "sql/Schema.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace bench {

// The application of a benchmark with windows: on the offscreen platform unless another one is
// asked for, with the forms' fonts.
class GuiApp : public QApplication {
public:
    GuiApp(int& argc, char** argv) : QApplication(offscreen(argc), argv) { Fonts::installSubstitutions(); }

private:
    static int& offscreen(int& argc) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};

// A temporary installation folder, where the program keeps its files for the run.
class TempInstallation {
public:
    TempInstallation() {
        if (m_dir.isValid())
            InstallDir::set(m_dir.path());
    }
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Words the generated texts are made of: Chinese words of trade papers and short ASCII pieces.
// "进口" and "货物" are among them, so that a search for 进, 进口 matches most documents, 进口货
// and 进口货物 a few thousand and 进口货物1 a few hundred.
inline const QStringList& words() {
    static const QStringList w = {
        QStringLiteral("进口"), QStringLiteral("出口"), QStringLiteral("货物"),     QStringLiteral("报关"),
        QStringLiteral("上海"), QStringLiteral("深圳"), QStringLiteral("有限公司"), QStringLiteral("贸易"),
        QStringLiteral("单据"), QStringLiteral("港口"), QStringLiteral("集装箱"),   QStringLiteral("运输"),
        QStringLiteral("发票"), QStringLiteral("金额"), QStringLiteral("合同"),     QStringLiteral("天津"),
        QStringLiteral("A"),    QStringLiteral("B"),    QStringLiteral("C"),        QStringLiteral("X"),
        QStringLiteral("1"),    QStringLiteral("2"),    QStringLiteral("3"),        QStringLiteral("7"),
        QStringLiteral("-"),    QStringLiteral("/"),    QStringLiteral("No."),      QStringLiteral("SH"),
        QStringLiteral("box"),  QStringLiteral("kg")};
    return w;
}

// A text of 4 to 20 characters, Chinese and ASCII mixed.
inline QByteArray randomText(std::mt19937& rng) {
    std::uniform_int_distribution<int> length(4, 20);
    std::uniform_int_distribution<int> word(0, int(words().size()) - 1);
    const int n = length(rng);
    QString s;
    while (s.size() < n)
        s += words()[word(rng)];
    s.truncate(n);
    return s.toUtf8();
}

inline void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// Adds `rows` documents to each of jk1..jk4 of the store at `path` (which has its tables): every
// third data column holds a value (a text in the memo and text columns, 0 or 1 in the check
// columns), the others stay empty. One transaction, one prepared insert per table. Stores filled
// in several calls take a different `seed` for each.
inline void fillRecordTables(const QString& path, int rows, unsigned seed = 20240611) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error("cannot open " + path.toStdString());
    std::mt19937 rng(seed);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    for (const QString& table : Schema::recordTables()) {
        const QList<Schema::Column> all = Schema::recordColumns(table);
        QList<Schema::Column> filled;
        for (int i = 0; i < all.size(); i += 3)
            filled.append(all[i]);
        QStringList names, marks;
        for (const Schema::Column& c : filled) {
            names << QLatin1Char('"') + c.name + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                   .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                   .toUtf8();
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr), db, "prepare insert");
        for (int r = 0; r < rows; ++r) {
            for (int i = 0; i < filled.size(); ++i) {
                if (filled[i].family == Schema::Family::Check) {
                    sqlite3_bind_int(st, i + 1, int(rng() & 1));
                } else {
                    const QByteArray t = randomText(rng);
                    sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
            }
            check(sqlite3_step(st), db, "insert");
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// The reference read: prepares `sql` on its own connection, binds the named parameters and steps
// through every row, taking every column as text. Returns the number of rows.
struct ReferenceReader {
    sqlite3* db = nullptr;
    explicit ReferenceReader(const QString& path) {
        // Without a connection mutex, as the program's Qt connection is opened.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
    }
    ~ReferenceReader() { sqlite3_close(db); }
    ReferenceReader(const ReferenceReader&) = delete;

    long long read(const QString& sql, const QMap<QString, QString>& params = {}) {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr), db, "prepare");
        for (int i = 1, n = sqlite3_bind_parameter_count(st); i <= n; ++i) {
            const char* name = sqlite3_bind_parameter_name(st, i);
            const QByteArray v = params.value(QString::fromUtf8(name + 1)).toUtf8();
            sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        const int columns = sqlite3_column_count(st);
        long long rows = 0;
        std::size_t bytes = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                if (sqlite3_column_text(st, c))
                    bytes += std::size_t(sqlite3_column_bytes(st, c));
            ++rows;
        }
        check(rc, db, "step");
        sqlite3_finalize(st);
        sink += bytes;
        return rows;
    }
    std::size_t sink = 0; // keeps the reads from being optimised away
};

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
inline long long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

inline double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace bench
