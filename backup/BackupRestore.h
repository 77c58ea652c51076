#pragma once

#include "backup/BackupCatalog.h"
#include "backup/BackupCopy.h"

// Puts a backup back: the store, then the layout and offset files. The caller makes the copy of
// the present state first and closes the program's connection and record sets around it.
class BackupRestore {
public:
    // Throws AppError naming the backup when it fails SQLite's integrity check, or when it is no
    // store this program can use: a table or column missing, or a newer version's layout.
    static void check(const Backup& backup);
    // Throws AppError saying what keeps a sound SQLite file from being this program's store.
    static void checkSchema(const QString& file);
    // Writes the backup over the store in the installation folder (the program's connection
    // closed), keeping the numbers handed out by the store it replaces (or by `former`, a store
    // moved aside). Throws AppError; the store is then as it was.
    static void replaceStore(const Backup& backup, const BackupCopy::Progress& progress,
                             const QString& former = QString());
    // The layout folder and the offset files become those of the backup: files it has are
    // written, files it lacks are removed. A backup without its folder leaves them as they are.
    static void replaceFiles(const Backup& backup);
};
