/*
 * Shows a window-modal progress dialog, scaled 0 to 1000, while the search index is built. The
 * closure from callback() turns each done/total report into that scale, keeps events flowing and
 * tells the builder whether to go on.
 */
#include "app/IndexProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

IndexProgress::IndexProgress(QWidget* parent)
    : m_dialog(std::make_unique<QProgressDialog>(QStringLiteral("正在建立查询索引…"),
                                                 QStringLiteral("以后再建"), 0, 1000, parent)) {
    m_dialog->setObjectName(QStringLiteral("indexProgress"));
    m_dialog->setWindowTitle(QStringLiteral("查询索引"));
    m_dialog->setWindowModality(Qt::WindowModal);
    // A store that has its index shows nothing; a long build shows after half a second.
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

IndexProgress::~IndexProgress() = default;

SearchIndex::Progress IndexProgress::callback() {
    return [this](qint64 done, qint64 total) {
        // Scaled to thousandths, e.g. 3 of 8 gives 3000 / 8 = 375; a total of zero leaves the bar
        // at 0. False is returned once 以后再建 was pressed.
        m_dialog->setValue(total > 0 ? int(done * 1000 / total) : 0);
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    };
}
