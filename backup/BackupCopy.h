#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>
#include <functional>

// Page by page copies of a whole SQLite store with SQLite's online backup API: consistent while
// other copies of the program write, and never more than a moment without a word to the window,
// which `progress` gets after every step (pages done, pages in all) to show how far it is and to
// keep its events flowing.
class BackupCopy {
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // The SQLite connection under a Qt SQL one. Throws AppError for another kind of store.
    static struct sqlite3* handle(const QSqlDatabase& db);

    // Copies the open store of `source` into a new file `target` (mode 0600; it must not exist)
    // that stands alone, without a log beside it. On failure the file is removed and AppError
    // thrown with the reason (a full disk, a folder that cannot be written).
    static void backUp(struct sqlite3* source, const QString& target, const Progress& progress);

    // Writes the backup `source` over the store at `target`, whose connection in this program is
    // closed; other copies of the program that have it open see the restored documents. Throws
    // AppError and leaves the store as it was when the copy cannot be made.
    // A number handed out is never handed out again: each table's counter stays at the highest
    // number the replaced store had given, or `former` (a store moved aside) when `target` is gone.
    static void restore(const QString& source, const QString& target, const Progress& progress,
                        const QString& former = QString());

    // The highest number each table of a store file has handed out; empty for one that cannot be
    // read.
    static QHash<QString, qint64> highestNumbers(const QString& file);
    // Raises the counters of the store `db` to at least these numbers, in one transaction.
    static void keepNumbers(struct sqlite3* db, const QHash<QString, qint64>& handedOut);

    // SQLite's full integrity check of a file, opened read-only. Throws AppError with what is
    // wrong (its first lines) when the file is not sound or cannot be read.
    static void checkIntegrity(const QString& file);
    // SQLite's check of every page (quick_check), as the store gets at open: what a copy of a
    // damaged store carries along. `progress` is called now and then while it runs. Throws as
    // checkIntegrity does.
    static void checkPages(const QString& file, const Progress& progress);

private:
    static void check(const QString& file, const char* pragma, const Progress& progress);
};
