#pragma once

#include <QByteArray>
#include <QString>

// Files the program writes beside itself (layout and offset files) are replaced in one step: the
// bytes go into a temporary file beside the target, which is then renamed over it, so that a
// crash or a full disk leaves either the old file or the new one, never a part of either.
namespace AtomicFile {

// Replaces the file at `path` with `bytes`. A failure throws AppError with `failure`, in which
// %1 stands for the path and %2 for the system's reason; the old file is then left as it was.
void write(const QString& path, const QByteArray& bytes, const QString& failure);

} // namespace AtomicFile
