/*
 * Checks a backup before it is put back and puts it back. check runs SQLite's integrity check
 * first, then checkSchema, which opens the file read-only and compares each table's columns with
 * the program's schema and rejects a store whose version table holds a version newer than the
 * program's. replaceStore hands the store copy to BackupCopy::restore. replaceFiles makes the
 * layout folder and the four offset files match the backup's folder, writing each file through
 * AtomicFile and removing what the backup lacks.
 */
#include "backup/BackupRestore.h"

#include "common/AppError.h"
#include "common/AtomicFile.h"
#include "common/InstallDir.h"
#include "sql/Schema.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <sqlite3.h>

namespace {
// Reads the whole file into memory; an unreadable file throws AppError naming its path.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取备份中的“%1”：%2").arg(path, f.errorString()));
    return f.readAll();
}

// The error text given to AtomicFile::write takes the target path and the reason.
void put(const QString& from, const QString& to) {
    AtomicFile::write(to, readAll(from), QStringLiteral("无法恢复文件“%1”：%2"));
}

// A file already gone is no error; only a removal that fails throws.
void remove(const QString& path) {
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw AppError(QStringLiteral("无法删除文件“%1”。").arg(path));
}
} // namespace

// The integrity check comes first, so the schema queries only ever read a file that passed it;
// each failure is thrown again with the backup's file name in front.
void BackupRestore::check(const Backup& backup) {
    const QString name = QFileInfo(backup.file).fileName();
    try {
        BackupCopy::checkIntegrity(backup.file);
    } catch (const AppError& e) {
        throw AppError(QStringLiteral("备份“%1”已损坏，不能用来恢复：\n%2").arg(name, e.text()));
    }
    try {
        checkSchema(backup.file);
    } catch (const AppError& e) {
        throw AppError(QStringLiteral("备份“%1”不能用来恢复：%2").arg(name, e.text()));
    }
}

void BackupRestore::checkSchema(const QString& file) {
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(file);
    // On a failed open `db` is null only when SQLite could not allocate it, hence the
    // out-of-memory text; sqlite3_close on null does nothing.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("内存不足");
        sqlite3_close(db);
        throw AppError(text);
    }
    // The columns each table has; a table that is missing has none.
    auto columnsOf = [db](const QString& table) {
        QStringList out;
        sqlite3_stmt* s = nullptr;
        // A table that does not exist gives no rows, and neither does a failed prepare, so both
        // count as missing; sqlite3_finalize on null does nothing.
        const QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(table).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        sqlite3_finalize(s);
        return out;
    };
    // Every column the program reads and writes; the key of the accounts is added at open to a
    // store from before it.
    const QStringList template_{QStringLiteral("单据名称"), QStringLiteral("单据图片"),
                                QStringLiteral("横向"), QStringLiteral("纵向"), QStringLiteral("方向")};
    const QStringList accounts{QStringLiteral("用户"), QStringLiteral("密码"), QStringLiteral("职务")};
    QStringList missing;
    for (const QString& table : Schema::tables()) {
        const QStringList present = columnsOf(table);
        if (present.isEmpty()) {
            missing << QStringLiteral("表 %1").arg(table);
            continue;
        }
        // djmc needs the template columns and usertable the account columns; every other table
        // needs the key column. Each table also needs its record columns, and names compare
        // case-insensitively.
        QStringList needed = table == QLatin1String("djmc")        ? template_
                             : table == QLatin1String("usertable") ? accounts
                                                                   : QStringList{Schema::keyColumn()};
        for (const Schema::Column& c : Schema::recordColumns(table))
            needed << c.name;
        for (const QString& column : needed)
            if (!present.contains(column, Qt::CaseInsensitive))
                missing << QStringLiteral("%1.%2").arg(table, column);
    }
    QString problem;
    if (!missing.isEmpty()) {
        // Only the first five missing names are listed: with seven missing, two are left out.
        problem = QStringLiteral("它不是本程序的数据库，缺少%1。")
                      .arg(missing.mid(0, 5).join(QStringLiteral("、")));
    } else if (!columnsOf(Schema::versionTable()).isEmpty()) {
        sqlite3_stmt* s = nullptr;
        const QByteArray sql =
            QStringLiteral("select max(version) from \"%1\"").arg(Schema::versionTable()).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int64(s, 0) > Schema::version())
            problem = Schema::newerVersionText(file, int(sqlite3_column_int64(s, 0)));
        sqlite3_finalize(s);
    }
    // Closed before any throw, so the file is never left open.
    sqlite3_close(db);
    if (!problem.isEmpty())
        throw AppError(problem);
}

void BackupRestore::replaceStore(const Backup& backup, const BackupCopy::Progress& progress,
                                 const QString& former) {
    BackupCopy::restore(backup.file, InstallDir::file(Database::fileName()), progress, former);
}

// When the backup has no Kdini folder, `kept` stays empty and every layout file is removed.
// Example: with A and B in the backup and A and C present, A and B are written and C is removed.
void BackupRestore::replaceFiles(const Backup& backup) {
    const QDir saved(backup.filesDir);
    if (!saved.exists())
        return;
    const QDir layouts(InstallDir::file(QStringLiteral("Kdini")));
    const QDir savedLayouts(saved.filePath(QStringLiteral("Kdini")));
    QSet<QString> kept;
    if (savedLayouts.exists()) {
        QDir().mkpath(layouts.path());
        for (const QFileInfo& f : savedLayouts.entryInfoList(QDir::Files)) {
            put(f.absoluteFilePath(), layouts.filePath(f.fileName()));
            kept.insert(f.fileName());
        }
    }
    if (layouts.exists())
        for (const QFileInfo& f : layouts.entryInfoList(QDir::Files))
            if (!kept.contains(f.fileName()))
                remove(f.absoluteFilePath());
    // config1.txt to config4.txt are each written from the backup or removed.
    for (int kind = 1; kind <= 4; ++kind) {
        const QString name = QStringLiteral("config%1.txt").arg(kind);
        if (saved.exists(name))
            put(saved.filePath(name), InstallDir::file(name));
        else
            remove(InstallDir::file(name));
    }
}
