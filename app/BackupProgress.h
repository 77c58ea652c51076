#pragma once

#include "app/StepProgress.h"
#include "backup/BackupCopy.h"

// The progress of a backup or a restore. It cannot be cancelled: a store half written back is
// worse than a wait.
class BackupProgress : public StepProgress {
public:
    BackupProgress(const QString& label, QWidget* parent)
        : StepProgress(QStringLiteral("backupProgress"), QStringLiteral("数据备份"), label, QString(),
                       parent) {}
    // Hand this to the copy; it lives as long as this object.
    BackupCopy::Progress callback() {
        return [this](qint64 done, qint64 total) { step(done, total); };
    }
};
