#include "backup/BackupCopy.h"

#include "common/AppError.h"
#include "sql/Schema.h"
#include "store/StoreFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {
// About a megabyte per step with the usual page size: a step is over before a user notices.
constexpr int kPagesPerStep = 256;
// Writes of other copies restart a copy that is done in steps; after this many restarts the rest
// is copied in one step, which no write interrupts.
constexpr int kRestartsBeforeOneStep = 3;
// How long a copy waits in all for a lock another copy holds.
constexpr int kBusyWaitMs = 10000;

QString message(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// A connection that is closed however the copy ends.
struct Connection {
    sqlite3* db = nullptr;
    Connection(const QString& path, int flags) {
        const QByteArray p = QFile::encodeName(path);
        if (sqlite3_open_v2(p.constData(), &db, flags, nullptr) != SQLITE_OK) {
            const QString text = db ? message(db) : QStringLiteral("内存不足");
            sqlite3_close(db);
            db = nullptr;
            throw AppError(QStringLiteral("无法打开“%1”：%2").arg(path, text));
        }
        sqlite3_busy_timeout(db, kBusyWaitMs);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close(db); }
};

// Runs a backup from `from` into `to` to its end. Returns SQLite's result code.
int copyPages(sqlite3* to, sqlite3* from, const BackupCopy::Progress& progress) {
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        return sqlite3_errcode(to);
    int pages = kPagesPerStep;
    int restarts = 0;
    int waited = 0;
    int lastRemaining = -1;
    int rc = SQLITE_OK;
    for (;;) {
        rc = sqlite3_backup_step(b, pages);
        const int remaining = sqlite3_backup_remaining(b);
        const int total = sqlite3_backup_pagecount(b);
        if (rc == SQLITE_DONE) {
            if (progress)
                progress(total, total);
            break;
        }
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (waited >= kBusyWaitMs)
                break;
            sqlite3_sleep(20);
            waited += 20;
        } else if (rc != SQLITE_OK) {
            break;
        }
        if (lastRemaining >= 0 && remaining > lastRemaining && ++restarts >= kRestartsBeforeOneStep)
            pages = -1;
        lastRemaining = remaining;
        if (progress)
            progress(total - remaining, total);
    }
    const int finish = sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE)
        rc = finish;
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void removeFile(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}
} // namespace

sqlite3* BackupCopy::handle(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw AppError(QStringLiteral("数据库不是本地文件，不能在这里备份。"));
    sqlite3* s = *static_cast<sqlite3* const*>(h.constData());
    if (!s)
        throw AppError(QStringLiteral("数据库没有打开，不能备份。"));
    return s;
}

void BackupCopy::backUp(sqlite3* source, const QString& target, const Progress& progress) {
    const QString failure = QStringLiteral("无法写入备份“%1”：%2");
    {
        const int fd =
            ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            throw AppError(failure.arg(target, QString::fromLocal8Bit(std::strerror(errno))));
        ::close(fd);
    }
    try {
        Connection to(target, SQLITE_OPEN_READWRITE);
        const int rc = copyPages(to.db, source, progress);
        if (rc != SQLITE_OK)
            throw AppError(failure.arg(target, QString::fromUtf8(sqlite3_errstr(rc))));
        // The copy keeps the store's log mode in its header; a backup is one file on its own.
        char* error = nullptr;
        if (sqlite3_exec(to.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &error) != SQLITE_OK) {
            const QString text = QString::fromUtf8(error);
            sqlite3_free(error);
            throw AppError(failure.arg(target, text));
        }
    } catch (...) {
        removeFile(target);
        throw;
    }
}

void BackupCopy::restore(const QString& source, const QString& target, const Progress& progress,
                         const QString& former) {
    Connection from(source, SQLITE_OPEN_READONLY);
    const bool existed = QFileInfo::exists(target);
    const QHash<QString, qint64> handedOut = highestNumbers(existed ? target : former);
    StoreFiles::restrict(target);
    try {
        Connection to(target, SQLITE_OPEN_READWRITE);
        const int rc = copyPages(to.db, from.db, progress);
        if (rc != SQLITE_OK)
            throw AppError(QStringLiteral("无法用备份“%1”恢复数据库：%2")
                               .arg(source, QString::fromUtf8(sqlite3_errstr(rc))));
        keepNumbers(to.db, handedOut);
    } catch (...) {
        // A store made here for the copy is not left behind empty, where the next start would
        // take it for a new one.
        if (!existed)
            removeFile(target);
        throw;
    }
}

QHash<QString, qint64> BackupCopy::highestNumbers(const QString& file) {
    QHash<QString, qint64> out;
    if (file.isEmpty() || !QFileInfo::exists(file))
        return out;
    try {
        Connection c(file, SQLITE_OPEN_READONLY);
        // The counter, and the highest number in use, which a store without the counter's row
        // (no row ever added) or with a counter set back by hand still tells.
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(c.db, "select name, seq from sqlite_sequence", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                out.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
                           sqlite3_column_int64(s, 1));
        sqlite3_finalize(s);
        for (const QString& table : Schema::tables()) {
            const QByteArray sql = QStringLiteral("select max(rowid) from \"%1\"").arg(table).toUtf8();
            if (sqlite3_prepare_v2(c.db, sql.constData(), -1, &s, nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW)
                out[table] = std::max(out.value(table), sqlite3_column_int64(s, 0));
            sqlite3_finalize(s);
            s = nullptr;
        }
    } catch (const AppError&) {
        // A store that cannot be read any more has no numbers to keep.
    }
    return out;
}

void BackupCopy::keepNumbers(sqlite3* db, const QHash<QString, qint64>& handedOut) {
    const QString failure = QStringLiteral("无法在恢复的数据库中保留已用过的编号：%1");
    auto run = [&](const char* sql, const QString& table, qint64 number) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            throw AppError(failure.arg(message(db)));
        const QByteArray name = table.toUtf8();
        sqlite3_bind_int64(s, 1, number);
        sqlite3_bind_text(s, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE)
            throw AppError(failure.arg(message(db)));
        return sqlite3_changes(db);
    };
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw AppError(failure.arg(message(db)));
    try {
        for (auto it = handedOut.cbegin(); it != handedOut.cend(); ++it) {
            // Only tables that hand out numbers of their own have a counter.
            if (!Schema::tables().contains(it.key()) || it.key() == QLatin1String("djmc") || it.value() <= 0)
                continue;
            if (run("update sqlite_sequence set seq = max(seq, ?1) where name = ?2", it.key(), it.value()) ==
                0)
                run("insert into sqlite_sequence (seq, name) values (?1, ?2)", it.key(), it.value());
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw AppError(failure.arg(message(db)));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void BackupCopy::checkIntegrity(const QString& file) {
    check(file, "PRAGMA integrity_check", {});
}

void BackupCopy::checkPages(const QString& file, const Progress& progress) {
    check(file, "PRAGMA quick_check", progress);
}

void BackupCopy::check(const QString& file, const char* pragma, const Progress& progress) {
    QStringList lines;
    {
        Connection c(file, SQLITE_OPEN_READONLY);
        // A long check keeps the window's events flowing.
        if (progress)
            sqlite3_progress_handler(
                c.db, 100000,
                [](void* p) {
                    (*static_cast<const Progress*>(p))(1, 1);
                    return 0;
                },
                const_cast<Progress*>(&progress));
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(c.db, pragma, -1, &s, nullptr) != SQLITE_OK)
            throw AppError(message(c.db));
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        if (rc != SQLITE_DONE)
            lines << message(c.db);
        sqlite3_finalize(s);
    }
    if (lines != QStringList{QStringLiteral("ok")})
        throw AppError(lines.mid(0, 5).join(QLatin1Char('\n')));
}
