#pragma once

#include <QStringList>

// `trfp copy-store`: moves the file store beside the executable (or another one) into the
// server database that database.ini names. Runs without a window and prints to the terminal.
class CopyStoreCommand {
public:
    static const char* name() { return "copy-store"; }
    // `arguments` follow the sub-command's name. Returns the exit code: 0 copied, 1 failed,
    // 2 a wrong command line.
    static int run(const QStringList& arguments);
    static QString help();
};
