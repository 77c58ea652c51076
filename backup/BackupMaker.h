#pragma once

#include "backup/BackupCatalog.h"
#include "backup/BackupCopy.h"

// Makes one backup of the open store with the layout and offset files, in the folder `backup/`
// (only its owner may read it), then keeps the newest BackupCatalog::kKept. A backup that fails
// leaves nothing behind and never touches the store.
class BackupMaker {
public:
    // Throws AppError with the reason (no store open, a full disk, a folder that cannot be
    // written). `beforeRestore` marks the copy made just before a restore.
    // A copy that fails its own check is not kept (AppError). Leftovers of a backup cut short
    // are removed first.
    static Backup make(bool beforeRestore, const BackupCopy::Progress& progress);
    // The same of a store file the program does not have open (one it could not use).
    static Backup makeOfFile(const QString& store, bool beforeRestore, const BackupCopy::Progress& progress);
    // Removes what backups cut short left in the folder, unless another copy of the program is
    // making a backup now. For the start.
    static void removeLeftovers();
};
