/*
 * Wraps a window-modal progress dialog scaled 0 to 1000. step() sets the bar, runs pending events
 * and reports whether the user cancelled. An empty cancel caption removes the cancel button, so
 * the task cannot be stopped.
 */
#include "app/StepProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

StepProgress::StepProgress(const QString& name, const QString& title, const QString& label,
                           const QString& cancelCaption, QWidget* parent)
    : m_dialog(std::make_unique<QProgressDialog>(label, cancelCaption, 0, 1000, parent)) {
    m_dialog->setObjectName(name);
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::WindowModal);
    // A task that is over at once shows nothing; a long one shows after half a second.
    m_dialog->setMinimumDuration(500);
    if (cancelCaption.isEmpty())
        m_dialog->setCancelButton(nullptr);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

StepProgress::~StepProgress() = default;

bool StepProgress::step(qint64 done, qint64 total) {
    // For example, 3 of 8 gives 3000 / 8 = 375; a total of zero leaves the bar at 0.
    m_dialog->setValue(total > 0 ? int(done * 1000 / total) : 0);
    QCoreApplication::processEvents();
    return !m_dialog->wasCanceled();
}
