#pragma once

#include <QString>

// The installation folder: where the program keeps everything it writes (the database, the layout
// folder, the offset files) and finds what it reads beside them, never from the working
// directory. The program decides it once at start with setUp(); tests hand it a temporary folder
// with set().
class InstallDir {
public:
    // Where a program started from executableFolder keeps its files. A copy of the program in a
    // folder of its own that can be written (the build tree, a portable copy on a USB stick)
    // keeps them beside the executable. An installed copy (its read-only data in the package's
    // share folder) or one whose folder cannot be written keeps them in
    // userDataHome/trfp (the caller hands $XDG_DATA_HOME), which is created if needed and
    // receives every initial layout file it lacks. Failing to create it is not reported here:
    // the database reports the folder it cannot write, and the program goes on without it.
    static void setUp(const QString& executableFolder, const QString& userDataHome);
    // The installation folder and the read-only data folder are both this folder.
    static void set(const QString& folder);

    // The folder without a trailing separator.
    static QString path();
    // A file in the installation folder.
    static QString file(const QString& name);
    // A file that comes with the program and is only read, such as the help document: in the
    // package's data folder for an installed copy, else beside the executable.
    static QString readOnlyFile(const QString& name);
};
