#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh, empty installation folder for one test: InstallDir points at it while the object lives.
class TempInstall {
public:
    TempInstall();
    ~TempInstall();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QByteArray read(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
};
