#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class QProgressDialog;
class QWidget;

// Shows how far a long step-by-step task is (a backup, a restore, building the search index),
// once it takes more than half a second, and keeps the window's events flowing between steps so
// that the window is never frozen.
class StepProgress {
public:
    // `cancelCaption` empty: the task cannot be stopped.
    StepProgress(const QString& name, const QString& title, const QString& label,
                 const QString& cancelCaption, QWidget* parent);
    ~StepProgress();

    // `done` of `total`; false once the user has stopped the task.
    bool step(qint64 done, qint64 total);

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};
