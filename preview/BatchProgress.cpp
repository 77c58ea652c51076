/*
 * Shows a window-modal progress dialog for batches of at least kShownFrom documents and reports
 * whether the user cancelled. Below that count no dialog exists, and step and pageDone just return
 * true. step counts the documents before each is worked and pageDone counts the pages of the
 * finished job; both go through show, which limits repaints and runs the event loop so that a
 * click on 取消 is seen. Once m_cancelled is set it stays set, and neither method touches the dialog
 * again.
 */
#include "preview/BatchProgress.h"

#include "common/Fonts.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>

BatchProgress::BatchProgress(const QString& verb, int total, QWidget* parent) : m_verb(verb), m_total(total) {
    // With fewer than kShownFrom documents (3 or fewer), m_dialog stays null and the timer stays
    // invalid.
    if (total < kShownFrom)
        return;
    m_dialog = std::make_unique<QProgressDialog>(parent);
    m_dialog->setObjectName(QStringLiteral("batchProgress"));
    m_dialog->setWindowTitle(QStringLiteral("提示信息"));
    m_dialog->setFont(Fonts::dialogFont());
    m_dialog->setCancelButtonText(QStringLiteral("取消"));
    m_dialog->setWindowModality(Qt::WindowModal);
    // The dialog is shown at once. It neither closes nor resets at its maximum, so the same dialog
    // goes on to count the pages after the documents.
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setRange(0, total);
    m_dialog->setLabelText(QStringLiteral("%1 0 / %2").arg(verb).arg(total));
    m_dialog->show();
    // Lets the dialog paint before the first document's work starts.
    QApplication::processEvents();
    m_sinceUpdate.start();
}

BatchProgress::~BatchProgress() = default;

void BatchProgress::show(const QString& text, int value, int maximum) {
    // The count is brought up to date a few times a second: repainting the window for every
    // document would cost more than the document itself.
    if (m_sinceUpdate.isValid() && m_sinceUpdate.elapsed() < 50 && value != 0 && value != maximum)
        return;
    m_sinceUpdate.restart();
    // The maximum is set again each time because the documents and the pages are counted against
    // different totals.
    m_dialog->setMaximum(maximum);
    m_dialog->setLabelText(text);
    m_dialog->setValue(value);
    QApplication::processEvents();
}

bool BatchProgress::step(int index) {
    if (m_dialog && !m_cancelled) {
        // The index counts from 0: before document 11 of 80 the label reads "12 / 80" and the bar
        // stands at 11, the documents already done.
        show(QStringLiteral("%1 %2 / %3").arg(m_verb).arg(index + 1).arg(m_total), index, m_total);
        m_cancelled = m_dialog->wasCanceled();
    }
    return !m_cancelled;
}

bool BatchProgress::pageDone(int done, int total, bool cancellable) {
    if (m_dialog && !m_cancelled) {
        if (QPushButton* cancel = m_dialog->findChild<QPushButton*>())
            cancel->setEnabled(cancellable);
        show(QStringLiteral("正在输出第 %1 / %2 页").arg(done).arg(total), done, total);
        // Once pages can no longer be taken back, a click is ignored and m_cancelled stays false.
        m_cancelled = cancellable && m_dialog->wasCanceled();
    }
    return !m_cancelled;
}

bool BatchProgress::cancelled() const {
    return m_cancelled;
}
