/*
 * Finds the backups in the installation's backup folder by their file names, gives new backups
 * names no existing backup uses, and removes all but the newest kKept. It also counts the
 * documents in a backup's record tables through a read-only SQLite connection. Every result comes
 * from the folder's contents at the time of the call, so list, newName and rotate need no shared
 * state.
 */
#include "backup/BackupCatalog.h"

#include "common/AppError.h"
#include "common/InstallDir.h"
#include "sql/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>

namespace {
const QString kBeforeRestore = QStringLiteral("恢复前");

const QRegularExpression& namePattern() {
    // Capture 1 is the timestamp, capture 2 the optional sequence number from a "-2"-style suffix,
    // and capture 3 the before-restore tail.
    static const QRegularExpression re(
        QStringLiteral("^trfp-(\\d{8}-\\d{6})(?:-(\\d+))?(-%1)?\\.db$").arg(kBeforeRestore));
    return re;
}
} // namespace

QString BackupCatalog::folder() {
    return InstallDir::file(QStringLiteral("backup"));
}

QList<Backup> BackupCatalog::list() {
    struct Found {
        Backup backup;
        int number;
    };
    QList<Found> found;
    const QDir dir(folder());
    // The glob only narrows the listing; the regular expression then rejects any other file that
    // starts with "trfp-".
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("trfp-*.db")}, QDir::Files)) {
        const QRegularExpressionMatch m = namePattern().match(f.fileName());
        if (!m.hasMatch())
            continue;
        // A name with digits that are not a real date and time, such as month 13, is skipped.
        const QDateTime time = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
        if (!time.isValid())
            continue;
        Backup b{f.absoluteFilePath(), f.absolutePath() + QLatin1Char('/') + f.completeBaseName(), time,
                 !m.captured(3).isEmpty(), f.size()};
        // An unnumbered name yields toInt() of an empty string, 0, so the first backup of a second
        // sorts after its numbered followers.
        found.append({b, m.captured(2).toInt()});
    }
    // Newest first; within one second the higher number was made later, so it comes first.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.backup.time != b.backup.time)
            return a.backup.time > b.backup.time;
        return a.number > b.number;
    });
    QList<Backup> out;
    for (const Found& f : found)
        out.append(f.backup);
    return out;
}

QString BackupCatalog::newName(const QDateTime& time, bool beforeRestore) {
    const QString stem = QStringLiteral("trfp-") + time.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString tail = beforeRestore ? QLatin1Char('-') + kBeforeRestore : QString();
    const QDir dir(folder());
    // Two backups in one second (立即备份 pressed twice, a restore right after a backup) each
    // keep a name of their own, numbered in the order they were made whatever their kind.
    auto taken = [&dir](const QString& numbered) {
        // Both kinds' names count, each as a .db file or as a folder, so one sequence of numbers
        // is shared by ordinary and before-restore backups.
        for (const QString& name : {numbered, numbered + QLatin1Char('-') + kBeforeRestore})
            if (dir.exists(name + QStringLiteral(".db")) || dir.exists(name))
                return true;
        return false;
    };
    QString numbered = stem;
    // The stem is tried first, then stem-2, stem-3 and so on, until a free name is found.
    for (int n = 2; taken(numbered); ++n)
        numbered = stem + QStringLiteral("-%1").arg(n);
    return numbered + tail;
}

void BackupCatalog::rotate() {
    const QList<Backup> all = list();
    // Because list() is newest first, indices from kKept on are the oldest. The folder goes before
    // its file, and a failure stops the loop with the later backups still in place.
    for (qsizetype i = kKept; i < all.size(); ++i) {
        const Backup& b = all.at(i);
        if (QFileInfo::exists(b.filesDir) && !QDir(b.filesDir).removeRecursively())
            throw AppError(QStringLiteral("无法删除旧的备份“%1”。").arg(b.filesDir));
        if (!QFile::remove(b.file))
            throw AppError(QStringLiteral("无法删除旧的备份“%1”。").arg(b.file));
    }
}

QList<int> BackupCatalog::documentCounts(const Backup& backup) {
    QList<int> counts;
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(backup.file);
    // When the file cannot be opened, every table is still listed, each with -1.
    const bool open = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    for (const QString& table : Schema::recordTables()) {
        int count = -1;
        sqlite3_stmt* s = nullptr;
        const QByteArray sql = QStringLiteral("select count(*) from \"%1\"").arg(table).toUtf8();
        if (open && sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            count = sqlite3_column_int(s, 0);
        // sqlite3_finalize accepts a null statement, so a failed prepare needs no separate path.
        sqlite3_finalize(s);
        counts.append(count);
    }
    sqlite3_close(db);
    return counts;
}
