#pragma once

#include "backup/BackupCopy.h"

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

// Shows how far a backup or a restore is, once it takes more than a moment, and keeps the
// window's events flowing between its steps so that the window is never frozen.
class BackupProgress {
public:
    BackupProgress(const QString& label, QWidget* parent);
    ~BackupProgress();
    // Hand this to the copy; it lives as long as this object.
    BackupCopy::Progress callback();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};
