#pragma once

#include "backup/BackupCopy.h"

#include <QDate>

// The backup the program makes by itself: at the first start of each day.
class DailyBackup {
public:
    // True when no backup was made on `today` yet.
    static bool isDue(const QDate& today);
    // Makes the day's backup when it is due; true when it made one. Throws AppError as
    // BackupMaker does; the caller reports it and goes on.
    static bool runIfDue(const BackupCopy::Progress& progress);
};
