/*
 * Reads a file only after checking on the opened descriptor that it is a regular file; missing,
 * refused and failed files are reported through Result's status and error text. check() is the
 * test by name, for files opened elsewhere.
 */
#include "common/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

QString RegularFile::notRegularText() {
    return QStringLiteral("不是普通文件，而是管道、设备、套接字或文件夹，程序不读取它");
}

QString RegularFile::check(const QString& path) {
    struct stat st;
    // A path that cannot be stat'ed, a missing one included, gets no objection here.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString();
    return notRegularText();
}

RegularFile::Result RegularFile::read(const QString& path) {
    Result result;
    // O_NONBLOCK: opening a pipe returns at once instead of waiting for a writer. What was opened
    // is asked, not the name, so that nothing can be swapped in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file is Missing; any other open failure, such as denied permission, is
        // Failed, and both carry the system's reason.
        result.status = errno == ENOENT ? Status::Missing : Status::Failed;
        result.error = systemError(errno);
        return result;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        result.status = Status::Failed;
        result.error = systemError(errno);
        ::close(fd);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = Status::NotRegular;
        result.error = notRegularText();
        return result;
    }
    result.permissions = st.st_mode & 07777;
    QFile file;
    // Once the open succeeds, QFile owns the descriptor and closes it; if the open fails, the
    // descriptor is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.status = Status::Failed;
        result.error = file.errorString();
        return result;
    }
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.status = Status::Failed;
        result.error = file.errorString();
        // A read error drops any bytes already read, so a Failed result never carries part of a
        // file.
        result.bytes.clear();
        return result;
    }
    result.status = Status::Read;
    return result;
}
