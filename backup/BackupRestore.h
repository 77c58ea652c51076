#pragma once

#include "backup/BackupCatalog.h"
#include "backup/BackupCopy.h"

// Puts a backup back: the store, then the layout and offset files. The caller makes the copy of
// the present state first and closes the program's connection and record sets around it.
class BackupRestore {
public:
    // Throws AppError naming the backup when it fails SQLite's integrity check.
    static void check(const Backup& backup);
    // Writes the backup over the store in the installation folder (the program's connection
    // closed). Throws AppError; the store is then as it was.
    static void replaceStore(const Backup& backup, const BackupCopy::Progress& progress);
    // The layout folder and the offset files become those of the backup: files it has are
    // written, files it lacks are removed. A backup without its folder leaves them as they are.
    static void replaceFiles(const Backup& backup);
};
