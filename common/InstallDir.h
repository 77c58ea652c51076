#pragma once

#include <QString>

// The folder of the executable. Everything the program keeps beside itself (the database, the
// layout folder, the offset files, the help document) is found from here, never from the working
// directory. The program sets it from QCoreApplication::applicationDirPath(); tests hand it a
// temporary folder.
class InstallDir {
public:
    static void set(const QString& folder);
    // The folder without a trailing separator.
    static QString path();
    // A file beside the executable.
    static QString file(const QString& name);
};
