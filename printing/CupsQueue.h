#pragma once

#include <QString>

// One queue of the printing system (CUPS), asked through the same library and the same scheduler
// as Qt's printing (the CUPS_SERVER environment, client.conf), so that both see the same queues.
// Qt hands a page to the queue without saying whether the queue took it; these questions close
// that gap before and after the page.
class CupsQueue {
public:
    // `name` as Qt gives it: the queue, optionally followed by "/" and an instance.
    explicit CupsQueue(const QString& name);

    // Throws AppError naming the queue when it takes no jobs now: it rejects them (an administrator
    // took it out of service) or it is stopped. A queue the scheduler does not know throws
    // "不能初始化打印机！".
    void checkAcceptsJobs() const;

    // The number of the newest job of this user on the queue, finished or not: 0 when there is
    // none, -1 when the scheduler does not list them.
    int newestJob() const;

    // Called right after a page was handed to the queue, with newestJob() from before: throws
    // AppError naming the queue when no new job appeared, with the scheduler's reason if it gave
    // one.
    void checkJobCreatedAfter(int newestBefore) const;

private:
    QString m_name;
    QByteArray m_queue;
    QByteArray m_instance;
};
