#include "backup/BackupMaker.h"

#include "common/AppError.h"
#include "common/InstallDir.h"
#include "store/Database.h"
#include "store/StoreFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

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

// Held while a backup is made: two copies of the program never write backups at once, and the
// parts of a backup another copy is still writing are never taken for leftovers.
class FolderLock {
public:
    // The folder itself is locked: no file of its own stands among the backups.
    FolderLock(const QString& folder, bool wait) {
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            throw AppError(QStringLiteral("无法打开文件夹“%1”：%2")
                               .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
        int rc;
        do
            rc = ::flock(m_fd, LOCK_EX | (wait ? 0 : LOCK_NB));
        while (rc != 0 && errno == EINTR);
        m_held = rc == 0;
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { ::close(m_fd); }
    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// What a backup cut short (the program killed, the machine stopped) left: its parts under
// names the list does not show. Only called while the folder's lock is held.
void removeParts(const QString& folder) {
    static const QRegularExpression part(QStringLiteral("^\\..*\\.part(\\.db(-journal|-wal|-shm)?)?$"));
    const QDir dir(folder);
    for (const QFileInfo& f :
         dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!part.match(f.fileName()).hasMatch())
            continue;
        if (f.isDir())
            QDir(f.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(f.absoluteFilePath());
    }
}

// A copy that fails its own check (the store was damaged already, a disk fault while writing) is
// not kept: it would be offered for a restore as the newest backup.
void checkCopy(const QString& partFile, const QString& name, const BackupCopy::Progress& progress) {
    try {
        BackupCopy::checkPages(partFile, progress);
    } catch (const AppError& e) {
        throw AppError(
            QStringLiteral("备份“%1”没有通过检查，没有保留：数据库可能已经损坏。\n%2").arg(name, e.text()));
    }
}

Backup makeFrom(sqlite3* source, bool beforeRestore, const BackupCopy::Progress& progress) {
    const QString folder = BackupCatalog::folder();
    StoreFiles::makePrivateFolder(folder);
    const FolderLock lock(folder, true);
    removeParts(folder);

    // Both parts are made under names the list does not show, and named last: a backup cut short
    // is never offered for a restore.
    const QString name = BackupCatalog::newName(QDateTime::currentDateTime(), beforeRestore);
    const QString filesDir = folder + QLatin1Char('/') + name;
    const QString partDir = folder + QStringLiteral("/.") + name + QStringLiteral(".part");
    const QString file = filesDir + QStringLiteral(".db");
    const QString partFile = partDir + QStringLiteral(".db");
    try {
        StoreFiles::makePrivateFolder(partDir);
        copyFiles(partDir);
        BackupCopy::backUp(source, partFile, progress);
        checkCopy(partFile, name + QStringLiteral(".db"), progress);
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
} // namespace

Backup BackupMaker::make(bool beforeRestore, const BackupCopy::Progress& progress) {
    const QSqlDatabase db = QSqlDatabase::database(Database::connectionName(), false);
    if (!db.isOpen())
        throw AppError(QStringLiteral("数据库没有打开，不能备份。"));
    return makeFrom(BackupCopy::handle(db), beforeRestore, progress);
}

Backup BackupMaker::makeOfFile(const QString& store, bool beforeRestore,
                               const BackupCopy::Progress& progress) {
    sqlite3* source = nullptr;
    const QByteArray path = QFile::encodeName(store);
    // Read-write without creating: a log left beside the store is taken in, as at an open.
    if (sqlite3_open_v2(path.constData(), &source, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString text = source ? QString::fromUtf8(sqlite3_errmsg(source)) : QStringLiteral("内存不足");
        sqlite3_close(source);
        throw AppError(QStringLiteral("无法打开“%1”：%2").arg(store, text));
    }
    try {
        const Backup b = makeFrom(source, beforeRestore, progress);
        sqlite3_close(source);
        return b;
    } catch (...) {
        sqlite3_close(source);
        throw;
    }
}

void BackupMaker::removeLeftovers() {
    const QString folder = BackupCatalog::folder();
    if (!QFileInfo::exists(folder))
        return;
    const FolderLock lock(folder, false);
    if (lock.held()) // else another copy is making a backup now, and removes them itself
        removeParts(folder);
}
