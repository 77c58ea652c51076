#include "common/AtomicFile.h"

#include "common/AppError.h"

#include <QSaveFile>

void AtomicFile::write(const QString& path, const QByteArray& bytes, const QString& failure) {
    QSaveFile file(path);
    // Unbuffered, so that a full disk shows in write() and not only when the file is committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.commit())
        throw AppError(failure.arg(path, file.errorString()));
}
