#include "backup/BackupRestore.h"

#include "common/AppError.h"
#include "common/AtomicFile.h"
#include "common/InstallDir.h"
#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取备份中的“%1”：%2").arg(path, f.errorString()));
    return f.readAll();
}

void put(const QString& from, const QString& to) {
    AtomicFile::write(to, readAll(from), QStringLiteral("无法恢复文件“%1”：%2"));
}

void remove(const QString& path) {
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw AppError(QStringLiteral("无法删除文件“%1”。").arg(path));
}
} // namespace

void BackupRestore::check(const Backup& backup) {
    const QString problem = BackupCopy::integrityProblem(backup.file);
    if (!problem.isEmpty())
        throw AppError(QStringLiteral("备份“%1”已损坏，不能用来恢复：\n%2")
                           .arg(QFileInfo(backup.file).fileName(), problem));
}

void BackupRestore::replaceStore(const Backup& backup, const BackupCopy::Progress& progress) {
    BackupCopy::restore(backup.file, InstallDir::file(Database::fileName()), progress);
}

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
    for (int kind = 1; kind <= 4; ++kind) {
        const QString name = QStringLiteral("config%1.txt").arg(kind);
        if (saved.exists(name))
            put(saved.filePath(name), InstallDir::file(name));
        else
            remove(InstallDir::file(name));
    }
}
