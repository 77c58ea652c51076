/*
 * Points InstallDir at a new temporary folder while the object lives and sets it to an empty path
 * afterwards; read and write take names relative to that folder.
 */
#include "TempInstall.h"

#include "common/InstallDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempInstall::TempInstall() {
    InstallDir::set(m_dir.path());
}

TempInstall::~TempInstall() {
    InstallDir::set(QString());
}

QByteArray TempInstall::read(const QString& name) const {
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void TempInstall::write(const QString& name, const QByteArray& bytes) const {
    // Parent folders are created first, so a name like "sub/x.ini" can be written.
    QDir().mkpath(QFileInfo(file(name)).path());
    QFile f(file(name));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}
