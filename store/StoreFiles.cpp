/*
 * Keeps the store's files readable only by their owner and moves a damaged store aside. restrict
 * creates a missing store exclusively with mode 0600 and strips the group's and others' bits from
 * the store and its side files. makePrivateFolder makes the folder and sets it to 0700. keepAside
 * renames the store and its side files to a timestamped name not yet taken, and keptAside finds
 * the newest such name in the order of names.
 */
#include "store/StoreFiles.h"

#include "common/AppError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The suffixes SQLite adds to the store's path for its log, shared memory and rollback journal.
const char* const kSideFiles[] = {"-wal", "-shm", "-journal"};

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

void tighten(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st;
    // A file that does not exist is skipped without error. Example: mode 0644 becomes 0600, and
    // 0600 is left as it is.
    if (::stat(p.constData(), &st) == 0 && (st.st_mode & 077))
        ::chmod(p.constData(), st.st_mode & 0700);
}
} // namespace

void StoreFiles::restrict(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    // O_EXCL: an existing store is never truncated; it only loses the others' rights below.
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // The descriptor is only needed to create the file. EEXIST means a store is already there, and
    // it goes on to have its mode tightened.
    if (fd >= 0)
        ::close(fd);
    else if (errno != EEXIST)
        throw AppError(QStringLiteral("无法创建数据库“%1”：%2").arg(path, systemError()));
    tighten(path);
    for (const char* side : kSideFiles)
        tighten(path + QLatin1String(side));
}

void StoreFiles::makePrivateFolder(const QString& folder) {
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("无法创建文件夹“%1”。").arg(folder));
    // The mode is set even when the folder already existed, so an older folder that others could
    // enter is closed too.
    if (::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
        throw AppError(QStringLiteral("无法设置文件夹“%1”的权限：%2").arg(folder, systemError()));
}

namespace {
const QString kDamaged = QStringLiteral("-损坏-");
}

QString StoreFiles::keptAside(const QString& path) {
    const QFileInfo info(path);
    // For trfp.db the pattern is trfp-损坏-*.db. Sorting by name puts the yyyyMMdd-HHmmss stamps in
    // time order.
    const QStringList kept =
        QDir(info.absolutePath())
            .entryList({info.completeBaseName() + kDamaged + QStringLiteral("*.") + info.suffix()},
                       QDir::Files, QDir::Name);
    // The names carry the date and time, so the last in the order of names is the newest.
    return kept.isEmpty() ? QString() : info.absolutePath() + QLatin1Char('/') + kept.last();
}

QString StoreFiles::keepAside(const QString& path) {
    const QFileInfo info(path);
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + kDamaged +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = QLatin1Char('.') + info.suffix();
    QString kept = stem + suffix;
    // Two moves in the same second give stem-2, stem-3 and so on. A name whose -wal file alone
    // exists also counts as taken, so a leftover log is never paired with another store.
    for (int n = 2; QFileInfo::exists(kept) || QFileInfo::exists(kept + QStringLiteral("-wal")); ++n)
        kept = stem + QStringLiteral("-%1").arg(n) + suffix;
    // The side files go first: a journal left behind would be taken for the next store's.
    for (const char* side : kSideFiles) {
        const QString from = path + QLatin1String(side);
        if (QFileInfo::exists(from) && !QFile::rename(from, kept + QLatin1String(side)))
            throw AppError(QStringLiteral("无法将“%1”改名保存。").arg(from));
    }
    // The store itself is renamed last, after its side files.
    if (!QFile::rename(path, kept))
        throw AppError(QStringLiteral("无法将损坏的数据库“%1”改名保存为“%2”。").arg(path, kept));
    return kept;
}
