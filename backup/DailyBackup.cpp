/*
 * Makes the program's own daily backup through BackupMaker when no listed backup bears today's
 * date.
 */
#include "backup/DailyBackup.h"

#include "backup/BackupCatalog.h"
#include "backup/BackupMaker.h"

bool DailyBackup::isDue(const QDate& today) {
    // Any listed backup counts, including one made before a restore.
    for (const Backup& b : BackupCatalog::list())
        if (b.time.date() == today)
            return false;
    return true;
}

bool DailyBackup::runIfDue(const BackupCopy::Progress& progress) {
    if (!isDue(QDate::currentDate()))
        return false;
    BackupMaker::make(false, progress);
    return true;
}
