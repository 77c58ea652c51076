#include "printing/CupsQueue.h"

#include "common/AppError.h"

#include <cups/cups.h>

namespace {

QString notAccepting(const QString& name) {
    return QStringLiteral("打印机“%1”当前不接受打印任务").arg(name);
}

// The dest is freed whatever happens between.
struct Dest {
    cups_dest_t* dest;
    ~Dest() {
        if (dest)
            cupsFreeDests(1, dest);
    }
};

} // namespace

CupsQueue::CupsQueue(const QString& name) : m_name(name) {
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    m_queue = (slash < 0 ? name : name.left(slash)).toUtf8();
    if (slash >= 0)
        m_instance = name.mid(slash + 1).toUtf8();
}

void CupsQueue::checkAcceptsJobs() const {
    // Asked afresh on every run: the state changes while the program runs.
    const Dest d{cupsGetNamedDest(CUPS_HTTP_DEFAULT, m_queue.constData(),
                                  m_instance.isEmpty() ? nullptr : m_instance.constData())};
    if (!d.dest)
        throw AppError(QStringLiteral("不能初始化打印机！"));
    // An attribute the scheduler did not report is no reason to refuse.
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", d.dest->num_options, d.dest->options);
    if (accepting && qstricmp(accepting, "false") == 0)
        throw AppError(notAccepting(m_name));
    // A stopped queue keeps the job, and nothing comes out until someone restarts it.
    const char* state = cupsGetOption("printer-state", d.dest->num_options, d.dest->options);
    if (state && QByteArray(state).trimmed().toInt() == IPP_PSTATE_STOPPED)
        throw AppError(QStringLiteral("打印机“%1”已停止，当前不能打印").arg(m_name));
}

int CupsQueue::newestJob() const {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, m_queue.constData(), 1, CUPS_WHICHJOBS_ALL);
    if (n < 0)
        return -1;
    int newest = 0;
    for (int i = 0; i < n; ++i)
        newest = qMax(newest, jobs[i].id);
    cupsFreeJobs(n, jobs);
    return newest;
}

void CupsQueue::checkJobCreatedAfter(int newestBefore) const {
    // Read before any other request replaces them: the status of the page's submission.
    const ipp_status_t status = cupsLastError();
    const QString reason = QString::fromUtf8(cupsLastErrorString());
    const bool refused = status > IPP_STATUS_OK_EVENTS_COMPLETE;
    const int newestAfter = newestJob();
    if (newestBefore >= 0 && newestAfter >= 0) {
        if (newestAfter > newestBefore)
            return;
    } else if (!refused) {
        // The jobs cannot be listed; the submission's own status is all there is to go by.
        return;
    }
    QString text = QStringLiteral("打印机“%1”没有收到打印任务").arg(m_name);
    if (refused && !reason.isEmpty())
        text += QStringLiteral("：") + reason;
    throw AppError(text);
}
