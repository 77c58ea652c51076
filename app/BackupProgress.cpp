#include "app/BackupProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

BackupProgress::BackupProgress(const QString& label, QWidget* parent)
    : m_dialog(std::make_unique<QProgressDialog>(label, QString(), 0, 1000, parent)) {
    m_dialog->setObjectName(QStringLiteral("backupProgress"));
    m_dialog->setWindowTitle(QStringLiteral("数据备份"));
    m_dialog->setWindowModality(Qt::WindowModal);
    // A copy that is over at once shows nothing; a long one shows after half a second. It
    // cannot be cancelled: a store half written back is worse than a wait.
    m_dialog->setMinimumDuration(500);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

BackupProgress::~BackupProgress() = default;

BackupCopy::Progress BackupProgress::callback() {
    return [this](qint64 done, qint64 total) {
        m_dialog->setValue(total > 0 ? int(done * 1000 / total) : 0);
        QCoreApplication::processEvents();
    };
}
