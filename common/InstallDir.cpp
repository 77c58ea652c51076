#include "common/InstallDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {
struct Folders {
    QString install;
    QString readOnly;
};

Folders& folders() {
    static Folders f;
    return f;
}

// Whether a file can be created in the folder. Asked by trying, since the permission bits say
// nothing about a read-only mount, and nothing at all for root.
bool canWrite(const QString& folder) {
    QTemporaryFile probe(folder + QStringLiteral("/.trfp-probe-XXXXXX"));
    return probe.open();
}

// Every initial layout file of the read-only data that the user's folder lacks. A file that is
// there holds the user's own layout and is left alone. The copies are the user's to rewrite even
// when the package's files are read-only.
void copyMissingLayouts(const QString& from, const QString& to) {
    const QString layouts = QStringLiteral("Kdini");
    const QDir source(from + QLatin1Char('/') + layouts);
    if (!source.exists() || !QDir().mkpath(to + QLatin1Char('/') + layouts))
        return;
    for (const QFileInfo& shipped : source.entryInfoList({QStringLiteral("*.ini")}, QDir::Files)) {
        const QString target = to + QLatin1Char('/') + layouts + QLatin1Char('/') + shipped.fileName();
        if (QFileInfo::exists(target) || !QFile::copy(shipped.filePath(), target))
            continue;
        QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
    }
}
} // namespace

void InstallDir::setUp(const QString& executableFolder, const QString& userDataHome) {
    const QString program = QDir::cleanPath(executableFolder);
    const QString shared = QDir::cleanPath(program + QLatin1Char('/') + QStringLiteral(TRFP_DATA_FROM_BIN));
    const bool installed = QFileInfo(shared).isDir();
    if (!installed && canWrite(program)) {
        set(program);
        return;
    }
    const QString readOnly = installed ? shared : program;
    if (userDataHome.isEmpty()) {
        // No home to keep data in: the database names the folder it cannot use.
        folders() = {program, readOnly};
        return;
    }
    const QString user = QDir::cleanPath(userDataHome + QStringLiteral("/trfp"));
    // The documents and accounts are the user's own: a new folder is closed to other users.
    if (!QFileInfo::exists(user) && QDir().mkpath(user))
        QFile::setPermissions(user, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    copyMissingLayouts(readOnly, user);
    folders() = {user, readOnly};
}

void InstallDir::set(const QString& f) {
    const QString folder = QDir::cleanPath(f);
    folders() = {folder, folder};
}

QString InstallDir::path() {
    if (folders().install.isEmpty() && QCoreApplication::instance())
        set(QCoreApplication::applicationDirPath());
    return folders().install;
}

QString InstallDir::file(const QString& name) {
    return path() + QLatin1Char('/') + name;
}

QString InstallDir::readOnlyFile(const QString& name) {
    path();
    return folders().readOnly + QLatin1Char('/') + name;
}
