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
    static Backup make(bool beforeRestore, const BackupCopy::Progress& progress);
};
