#include "store/StoreLock.h"

#include "common/AppError.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
enum class Held { None, Shared, Alone };

// One lock per copy of the program, for the one store it has open.
int g_fd = -1;
QString g_file;
Held g_held = Held::None;

int lockFile(int fd, int operation) {
    int rc;
    do
        rc = ::flock(fd, operation);
    while (rc != 0 && errno == EINTR);
    return rc;
}

void closeFile() {
    if (g_fd >= 0)
        ::close(g_fd); // lets go of the lock
    g_fd = -1;
    g_file.clear();
    g_held = Held::None;
}

void openFile(const QString& file) {
    if (g_fd >= 0 && g_file == file)
        return;
    closeFile();
    g_fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (g_fd < 0)
        throw AppError(
            QStringLiteral("无法创建文件“%1”：%2").arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    g_file = file;
}
} // namespace

QString StoreLock::fileFor(const QString& store) {
    return store + QStringLiteral("-lock");
}

void StoreLock::share(const QString& store) {
    const QString file = fileFor(store);
    if (g_fd >= 0 && g_file == file && g_held != Held::None)
        return; // held already, or alone for a restore that opens the store again
    openFile(file);
    if (lockFile(g_fd, LOCK_SH) != 0) {
        const QString text = QString::fromLocal8Bit(std::strerror(errno));
        closeFile();
        throw AppError(QStringLiteral("无法锁定文件“%1”：%2").arg(file, text));
    }
    g_held = Held::Shared;
}

void StoreLock::release() {
    if (g_held != Held::Alone)
        closeFile();
}

bool StoreLock::takeAlone(const QString& store) {
    const QString file = fileFor(store);
    const Held before = g_file == file ? g_held : Held::None;
    openFile(file);
    if (lockFile(g_fd, LOCK_EX | LOCK_NB) == 0) {
        g_held = Held::Alone;
        return true;
    }
    // The kernel may have let go of the shared lock on the way: it is taken again.
    if (before == Held::Shared && lockFile(g_fd, LOCK_SH | LOCK_NB) == 0)
        g_held = Held::Shared;
    else
        closeFile();
    return false;
}

void StoreLock::endAlone(bool open) {
    if (g_held != Held::Alone)
        return;
    if (open && lockFile(g_fd, LOCK_SH) == 0)
        g_held = Held::Shared;
    else
        closeFile();
}
