/*
 * Runs a CUPS scheduler private to one test in a temporary folder, listening on a socket there,
 * with a cups-pdf queue "PDF" as its default. start() checks that cupsd and the cups-pdf PPD
 * exist. configure() then writes the configuration and the job cache, startDaemon() launches cupsd
 * and polls until lpstat answers, and addQueue() registers the queue, with a copy of the PPD if
 * margins are asked for. run() points every client program at the socket through CUPS_SERVER. Each
 * step returns failure as text, an empty text meaning success.
 */
#include "PrivateCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

// The first job number is drawn from 100000 up to but not including 900000000.
PrivateCups::PrivateCups() : m_firstJob(QRandomGenerator::global()->bounded(100000, 900000000)) {}

PrivateCups::~PrivateCups() {
    // A scheduler that never started, or has already exited, needs nothing.
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    // SIGTERM first with up to 10 s to exit, then SIGKILL with 5 s more.
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(10000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

QString PrivateCups::start(const QString& imageableArea) {
    const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
    if (!QFile::exists(cupsd))
        return QStringLiteral("%1 is missing: the packages cups and printer-driver-cups-pdf are needed")
            .arg(cupsd);
    if (!QFile::exists(ppd()))
        return QStringLiteral("%1 is missing: the package printer-driver-cups-pdf is needed").arg(ppd());
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    // configure must come before startDaemon because cupsd reads its files when it starts, and the
    // queue can only be added once cupsd answers.
    configure();
    const QString err = startDaemon();
    return err.isEmpty() ? addQueue(imageableArea) : err;
}

void PrivateCups::configure() {
    // The filters run as the scheduler's user "lp" and must reach the spool.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                            QFile::ExeOther);
    // These subfolders are the ones cups-files.conf names below; cupsd does not create them.
    const QString root = m_dir.path();
    for (const char* sub : {"ppd", "spool", "cache", "state", "log"})
        QDir(root).mkdir(QString::fromLatin1(sub));
    // Every server path points into the temporary folder, so none of the system's own CUPS files
    // are read or written.
    write(QStringLiteral("cups-files.conf"), QStringLiteral("ServerRoot %1\n"
                                                            "RequestRoot %1/spool\n"
                                                            "TempDir %1/spool\n"
                                                            "CacheDir %1/cache\n"
                                                            "StateDir %1/state\n"
                                                            "ErrorLog %1/log/error_log\n"
                                                            "AccessLog %1/log/access_log\n"
                                                            "PageLog %1/log/page_log\n"
                                                            "Printcap %1/printcap\n"
                                                            "SystemGroup root\n")
                                                 .arg(root));
    // Listen takes the socket path, so the scheduler takes no network port; abort-job drops a
    // failing job instead of stopping the queue.
    write(QStringLiteral("cupsd.conf"), QStringLiteral("Listen %1\n"
                                                       "LogLevel info\n"
                                                       "Browsing No\n"
                                                       "WebInterface No\n"
                                                       "ErrorPolicy abort-job\n"
                                                       "DefaultAuthType None\n"
                                                       "<Location />\n"
                                                       "  Order allow,deny\n"
                                                       "  Allow all\n"
                                                       "</Location>\n")
                                            .arg(socket()));
    // cupsd reads NextJobId from the job cache, so its first job takes the number m_firstJob.
    write(QStringLiteral("cache/job.cache"),
          QStringLiteral("# Job cache file for CUPS\nNextJobId %1\n").arg(m_firstJob));
}

QString PrivateCups::startDaemon() {
    const QString root = m_dir.path();
    m_daemon.setProgram(QStringLiteral("/usr/sbin/cupsd"));
    // -f keeps cupsd in the foreground as the child QProcess watches, so state() and exitCode()
    // describe the scheduler itself.
    m_daemon.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                           QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child before exec: the kernel sends cupsd SIGTERM when the test process dies,
    // even without this destructor.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_daemon.start();
    if (!m_daemon.waitForStarted(10000))
        return QStringLiteral("cupsd did not start: %1").arg(m_daemon.errorString());

    QDeadlineTimer deadline(20000);
    for (;;) {
        if (m_daemon.state() == QProcess::NotRunning)
            return QStringLiteral("cupsd stopped at once (exit code %1):\n%2\n%3")
                .arg(m_daemon.exitCode())
                .arg(QString::fromLocal8Bit(m_daemon.readAll()), log());
        // The socket file alone is not enough; lpstat -r must succeed, which means the scheduler
        // accepts requests.
        if (QFile::exists(socket()) && run({QStringLiteral("lpstat"), QStringLiteral("-r")}).isEmpty())
            return {};
        if (deadline.hasExpired())
            return QStringLiteral("cupsd did not answer within 20 s:\n%1").arg(log());
        // With 100 ms between tries, the 20 s deadline allows about 200 polls.
        QThread::msleep(100);
    }
}

QString PrivateCups::addQueue(const QString& imageableArea) {
    QString queuePpd = ppd();
    // An empty area leaves the system PPD untouched and uses it directly.
    if (!imageableArea.isEmpty()) {
        QFile original(ppd());
        if (!original.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read %1").arg(ppd());
        QString text = QString::fromLatin1(original.readAll());
        // The line must appear word for word (595 by 842 points is A4); "18 18 577 824", for
        // instance, leaves 18-point margins on every side.
        const QString a4 = QStringLiteral("*ImageableArea A4/A4: \"0 0 595 842\"");
        if (!text.contains(a4))
            return QStringLiteral("%1 has no A4 imageable area of the whole sheet").arg(ppd());
        text.replace(a4, QStringLiteral("*ImageableArea A4/A4: \"%1\"").arg(imageableArea));
        // m_dir.filePath and write() resolve the same name to the same file.
        queuePpd = m_dir.filePath(QStringLiteral("margins.ppd"));
        write(QStringLiteral("margins.ppd"), text);
    }
    // -E enables the queue and accepts jobs; -v gives the cups-pdf device and -P the PPD chosen
    // above.
    QString err =
        run({QStringLiteral("lpadmin"), QStringLiteral("-p"), QStringLiteral("PDF"), QStringLiteral("-E"),
             QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-P"), queuePpd});
    if (err.isEmpty())
        err = run({QStringLiteral("lpadmin"), QStringLiteral("-d"), QStringLiteral("PDF")});
    // The scheduler's error log is appended so that lpadmin's own message has its context.
    return err.isEmpty() ? QString() : err + QLatin1Char('\n') + log();
}

// `command` is taken by value because takeFirst removes the program name, leaving the arguments.
QString PrivateCups::run(QStringList command, QString* output) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socket());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString program = command.takeFirst();
    p.start(program, command);
    if (!p.waitForFinished(20000))
        return QStringLiteral("%1 did not finish: %2").arg(program, p.errorString());
    const QString out = QString::fromLocal8Bit(p.readAll());
    // The output is stored before the exit check, so a caller sees it even when the command
    // failed.
    if (output)
        *output = out;
    // A crash and a nonzero exit code both count as failure.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("%1 %2 failed (exit code %3): %4")
            .arg(program, command.join(QLatin1Char(' ')))
            .arg(p.exitCode())
            .arg(out);
    return {};
}

QString PrivateCups::waitUntilIdle() const {
    QString pending;
    QDeadlineTimer deadline(60000);
    // The sleep comes first, so every check, the first included, runs at least 200 ms after the
    // previous one.
    do {
        QThread::msleep(200);
        const QString err = run({QStringLiteral("lpstat"), QStringLiteral("-o")}, &pending);
        if (!err.isEmpty())
            return err;
    } while (!pending.trimmed().isEmpty() && !deadline.hasExpired());
    // After the deadline the listing of the last lpstat -o is returned as the pending jobs.
    return pending.trimmed().isEmpty() ? QString()
                                       : QStringLiteral("jobs still pending after 60 s: ") + pending;
}

QString PrivateCups::log() const {
    QFile f(m_dir.filePath(QStringLiteral("log/error_log")));
    // Before cupsd has written anything, or when the file cannot be opened, this is an empty text.
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

QString PrivateCups::ppd() {
    return QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
}

void PrivateCups::write(const QString& name, const QString& text) {
    QFile f(m_dir.filePath(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
}
