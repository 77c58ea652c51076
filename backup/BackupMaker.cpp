#include "backup/BackupMaker.h"

#include "common/AppError.h"
#include "common/InstallDir.h"
#include "data/Database.h"
#include "data/StoreFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

namespace {
const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

void copyFile(const QString& from, const QString& to) {
    if (!QFile::copy(from, to) || !QFile::setPermissions(to, kOwnerOnly))
        throw AppError(QStringLiteral("无法把“%1”复制到备份文件夹“%2”。").arg(from, QFileInfo(to).path()));
}

// The layout folder and the offset files as they are now.
void copyFiles(const QString& into) {
    const QDir layouts(InstallDir::file(QStringLiteral("Kdini")));
    if (layouts.exists()) {
        const QString target = into + QStringLiteral("/Kdini");
        StoreFiles::makePrivateFolder(target);
        for (const QFileInfo& f : layouts.entryInfoList(QDir::Files))
            copyFile(f.absoluteFilePath(), target + QLatin1Char('/') + f.fileName());
    }
    for (int kind = 1; kind <= 4; ++kind) {
        const QString name = QStringLiteral("config%1.txt").arg(kind);
        if (QFileInfo(InstallDir::file(name)).isFile()) // a pipe in its place would never end
            copyFile(InstallDir::file(name), into + QLatin1Char('/') + name);
    }
}
} // namespace

Backup BackupMaker::make(bool beforeRestore, const BackupCopy::Progress& progress) {
    const QSqlDatabase db = QSqlDatabase::database(Database::connectionName(), false);
    if (!db.isOpen())
        throw AppError(QStringLiteral("数据库没有打开，不能备份。"));
    const QString folder = BackupCatalog::folder();
    StoreFiles::makePrivateFolder(folder);

    // Both parts are made under names the list does not show, and named last: a backup cut short
    // is never offered for a restore.
    const QString name = BackupCatalog::newName(QDateTime::currentDateTime(), beforeRestore);
    const QString filesDir = folder + QLatin1Char('/') + name;
    const QString partDir = folder + QStringLiteral("/.") + name + QStringLiteral(".part");
    const QString file = filesDir + QStringLiteral(".db");
    const QString partFile = partDir + QStringLiteral(".db");
    try {
        QDir(partDir).removeRecursively();
        QFile::remove(partFile);
        StoreFiles::makePrivateFolder(partDir);
        copyFiles(partDir);
        BackupCopy::backUp(BackupCopy::handle(db), partFile, progress);
        if (!QDir().rename(partDir, filesDir) || !QFile::rename(partFile, file))
            throw AppError(QStringLiteral("无法在“%1”中命名备份“%2”。").arg(folder, name));
    } catch (...) {
        QDir(partDir).removeRecursively();
        QDir(filesDir).removeRecursively();
        QFile::remove(partFile);
        QFile::remove(file);
        throw;
    }
    BackupCatalog::rotate();
    for (const Backup& b : BackupCatalog::list())
        if (b.file == QFileInfo(file).absoluteFilePath())
            return b;
    throw AppError(QStringLiteral("备份“%1”写入后找不到了。").arg(file));
}
