#include "common/InstallDir.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& folder() {
    static QString f;
    return f;
}
} // namespace

void InstallDir::set(const QString& f) {
    folder() = QDir::cleanPath(f);
}

QString InstallDir::path() {
    if (folder().isEmpty() && QCoreApplication::instance())
        folder() = QCoreApplication::applicationDirPath();
    return folder();
}

QString InstallDir::file(const QString& name) {
    return path() + QLatin1Char('/') + name;
}
