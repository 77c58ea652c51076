// The print run on the system's default printer through the real printing system: a CUPS
// scheduler of the test's own (its configuration, spool and socket in a temporary folder, so a
// scheduler already running on the machine is neither used nor disturbed) with a cups-pdf queue
// as its default, and the same program with no queue at all.

#include "FieldEdit.h"
#include "PrintFixture.h"
#include "PrintRun.h"
#include "PrinterTarget.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <dlfcn.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Points the printing system of this process at the scheduler listening on `socket` while the
// object lives. The CUPS library reads CUPS_SERVER once and remembers the server; when it is
// already loaded (an earlier test asked for printers) it is told to forget it.
class CupsServer {
public:
    explicit CupsServer(const QString& socket) : m_old(qgetenv("CUPS_SERVER")) {
        qputenv("CUPS_SERVER", socket.toLocal8Bit());
        // A default named in the environment would win over the scheduler's default.
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
        forget();
    }
    ~CupsServer() {
        if (m_old.isNull())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", m_old);
        forget();
    }

private:
    static void forget() {
        // Qt's printing plugin loads the library privately: look for it by name, without loading it.
        void* cups = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (!cups)
            return;
        using SetServer = void (*)(const char*);
        if (auto set = reinterpret_cast<SetServer>(::dlsym(cups, "cupsSetServer")))
            set(nullptr);
        ::dlclose(cups);
    }
    QByteArray m_old;
};

// A CUPS scheduler of the test's own with the queue "PDF" (cups-pdf) as its default. Stopped
// when the object goes, and by the system should the test process die first.
class PrivateCups {
public:
    PrivateCups() : m_firstJob(QRandomGenerator::global()->bounded(100000, 900000000)) {}
    ~PrivateCups() {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(10000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }

    QString socket() const { return m_dir.filePath(QStringLiteral("cups.sock")); }
    // The number of the first job: every scheduler of this test numbers its jobs differently, so
    // that cups-pdf's file names (which end in the job number) never collide with another run's.
    int firstJob() const { return m_firstJob; }

    // Starts the scheduler and sets up the queue; an empty text on success, else what failed.
    QString start() {
        const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
        if (!QFile::exists(cupsd))
            return QStringLiteral("%1 is missing: the packages cups and printer-driver-cups-pdf are needed")
                .arg(cupsd);
        if (!QFile::exists(ppd()))
            return QStringLiteral("%1 is missing: the package printer-driver-cups-pdf is needed").arg(ppd());
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        // The filters run as the scheduler's user "lp" and must reach the spool.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                QFile::ExeOther);
        const QString root = m_dir.path();
        for (const char* sub : {"ppd", "spool", "cache", "state", "log"})
            QDir(root).mkdir(QString::fromLatin1(sub));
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
        write(QStringLiteral("cache/job.cache"),
              QStringLiteral("# Job cache file for CUPS\nNextJobId %1\n").arg(m_firstJob));

        m_daemon.setProgram(cupsd);
        m_daemon.setArguments({QStringLiteral("-f"), QStringLiteral("-c"),
                               root + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
                               root + QStringLiteral("/cups-files.conf")});
        m_daemon.setProcessChannelMode(QProcess::MergedChannels);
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
            if (QFile::exists(socket()) && run({QStringLiteral("lpstat"), QStringLiteral("-r")}).isEmpty())
                break;
            if (deadline.hasExpired())
                return QStringLiteral("cupsd did not answer within 20 s:\n%1").arg(log());
            QThread::msleep(100);
        }
        QString err =
            run({QStringLiteral("lpadmin"), QStringLiteral("-p"), QStringLiteral("PDF"), QStringLiteral("-E"),
                 QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-P"), ppd()});
        if (err.isEmpty())
            err = run({QStringLiteral("lpadmin"), QStringLiteral("-d"), QStringLiteral("PDF")});
        return err.isEmpty() ? QString() : err + QLatin1Char('\n') + log();
    }

    // Runs a CUPS client program against this scheduler: an empty text on success, else what
    // failed. Its output goes to `output`.
    QString run(QStringList command, QString* output = nullptr) const {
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
        if (output)
            *output = out;
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QStringLiteral("%1 %2 failed (exit code %3): %4")
                .arg(program, command.join(QLatin1Char(' ')))
                .arg(p.exitCode())
                .arg(out);
        return {};
    }

    QString log() const {
        QFile f(m_dir.filePath(QStringLiteral("log/error_log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

private:
    static QString ppd() { return QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"); }
    void write(const QString& name, const QString& text) {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }

    QTemporaryDir m_dir;
    QProcess m_daemon;
    int m_firstJob;
};

// Where cups-pdf puts the PDFs of the jobs of this process's user: the "Out" of its
// configuration (the queue's own file first), with ${HOME} and ${USER} of that user.
QString cupsPdfOut(const QString& queue) {
    QString out = QStringLiteral("/var/spool/cups-pdf/${USER}");
    for (const QString& name : {QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(queue),
                                QStringLiteral("/etc/cups/cups-pdf.conf")}) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        static const QRegularExpression outLine(QStringLiteral("^\\s*Out\\s+(\\S.*?)\\s*$"),
                                                QRegularExpression::MultilineOption);
        const auto m = outLine.match(QString::fromLocal8Bit(f.readAll()));
        if (m.hasMatch())
            out = m.captured(1);
        break;
    }
    const passwd* pw = ::getpwuid(::getuid());
    if (pw) {
        out.replace(QStringLiteral("${HOME}"), QString::fromLocal8Bit(pw->pw_dir));
        out.replace(QStringLiteral("${USER}"), QString::fromLocal8Bit(pw->pw_name));
    }
    return out;
}

// The share of dark pixels on the first page of a PDF, rendered small and grey.
double ink(const QString& pdf, const QString& folder) {
    QProcess p;
    const QString prefix = folder + QStringLiteral("/page");
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), pdf, prefix});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    const QImage page(prefix + QStringLiteral(".pgm"));
    if (page.isNull())
        return -1;
    qint64 dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    return double(dark) / (double(page.width()) * page.height());
}

class CupsTest : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        PrintRun::setPdfOutput({});
        PrintRun::setTargetFactory({});
    }
};

} // namespace

TEST_F(CupsTest, WithoutAQueueTheRunStopsBeforeStoringOrPrintingAnything) {
    QTemporaryDir nobody;
    CupsServer server(nobody.filePath(QStringLiteral("cups.sock"))); // no scheduler listens there
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());

    KindForm& f = form(4);
    fill(f);
    setTemplateRow(4, 4, 5, QStringLiteral("纵向"));
    f.hxEdit()->setText(QStringLiteral("7"));
    f.zxEdit()->setText(QStringLiteral("-8"));
    f.hxRadio()->setChecked(true);

    EXPECT_EQ(errorOf([&] { PrintRun::print(f, *store); }), QStringLiteral("不能初始化打印机！"));
    EXPECT_EQ(templateRow(4), (QVariantList{4, 5, QStringLiteral("纵向")}));
    EXPECT_FALSE(QFile::exists(install.file(QStringLiteral("Kdini/支票.ini"))));
}

TEST_F(CupsTest, ChequeOnTheDefaultQueueComesOutAsOnePage) {
    PrivateCups cups;
    const QString failure = cups.start();
    ASSERT_TRUE(failure.isEmpty()) << "cannot start a CUPS scheduler with a cups-pdf queue (needs root and "
                                      "the packages cups and printer-driver-cups-pdf): "
                                   << failure.toStdString();
    CupsServer server(cups.socket());
    ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), QStringLiteral("PDF"));

    const QString outPath = cupsPdfOut(QStringLiteral("PDF"));
    const bool outExisted = QDir(outPath).exists();
    const QString jobFiles = QStringLiteral("*job_%1.pdf").arg(cups.firstJob());

    KindForm& f = form(4);
    fill(f);
    f.crossingCheck()->setChecked(true);
    f.zxRadio()->setChecked(true);
    PrintRun::print(f, *store);

    // The job was handed over when the run returned; wait until the scheduler has done with it.
    QString pending;
    QDeadlineTimer deadline(60000);
    do {
        QThread::msleep(200);
        ASSERT_EQ(cups.run({QStringLiteral("lpstat"), QStringLiteral("-o")}, &pending), QString());
    } while (!pending.trimmed().isEmpty() && !deadline.hasExpired());
    ASSERT_TRUE(pending.trimmed().isEmpty())
        << "the job did not finish within 60 s: " << pending.toStdString() << cups.log().toStdString();

    QString completed;
    ASSERT_EQ(cups.run({QStringLiteral("lpstat"), QStringLiteral("-W"), QStringLiteral("completed"),
                        QStringLiteral("-o")},
                       &completed),
              QString());
    EXPECT_EQ(completed.trimmed().split(QLatin1Char('\n')).size(), 1) << completed.toStdString();

    const QDir out(outPath);
    const QStringList produced = out.entryList({jobFiles}, QDir::Files);
    ASSERT_EQ(produced.size(), 1) << "no PDF " << jobFiles.toStdString() << " in " << outPath.toStdString()
                                  << "\n"
                                  << cups.log().toStdString();
    const QString pdf = out.filePath(produced.first());
    // The PDF is the test's own: it goes, and so does the folder cups-pdf made for it.
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(pdf);
        if (!outExisted)
            QDir().rmdir(outPath);
    });

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString infoText = QString::fromLocal8Bit(info.readAllStandardOutput());
    EXPECT_TRUE(infoText.contains(
        QRegularExpression(QStringLiteral("^Pages:\\s+1$"), QRegularExpression::MultilineOption)))
        << infoText.toStdString();
    // The page carries the cheque's texts: some ink, far from a filled page.
    QTemporaryDir render;
    const double share = ink(pdf, render.path());
    EXPECT_GT(share, 0.0);
    EXPECT_LT(share, 0.2);
}

// A queue an administrator took out of service (rejecting jobs) or stopped gives no page: the run
// says so, naming the queue, before it stores anything; once the queue is back, the printer is
// usable again without restarting the program.
TEST_F(CupsTest, AQueueThatTakesNoJobsStopsTheRunBeforeItStoresAnything) {
    PrivateCups cups;
    const QString failure = cups.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    CupsServer server(cups.socket());

    const struct {
        const char* name;
        const char* off;
        const char* on;
        QString error;
    } cases[] = {
        {"rejecting", "cupsreject", "cupsaccept", QStringLiteral("打印机“PDF”当前不接受打印任务")},
        {"stopped", "cupsdisable", "cupsenable", QStringLiteral("打印机“PDF”已停止，当前不能打印")},
    };
    KindForm& f = form(4);
    fill(f);
    setTemplateRow(4, 4, 5, QStringLiteral("纵向"));
    f.hxEdit()->setText(QStringLiteral("7"));
    f.hxRadio()->setChecked(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(cups.run({QString::fromLatin1(c.off), QStringLiteral("PDF")}), QString());

        EXPECT_EQ(errorOf([&] { PrintRun::print(f, *store); }), c.error);
        EXPECT_EQ(templateRow(4), (QVariantList{4, 5, QStringLiteral("纵向")}));
        EXPECT_FALSE(QFile::exists(install.file(QStringLiteral("Kdini/支票.ini"))));
        QString jobs;
        ASSERT_EQ(cups.run({QStringLiteral("lpstat"), QStringLiteral("-W"), QStringLiteral("all"),
                            QStringLiteral("-o")},
                           &jobs),
                  QString());
        EXPECT_EQ(jobs.trimmed(), QString());

        ASSERT_EQ(cups.run({QString::fromLatin1(c.on), QStringLiteral("PDF")}), QString());
        EXPECT_EQ(errorOf([] { PrinterTarget::defaultPrinter(); }), QStringLiteral("<no error>"));
    }
}

// A queue that stops taking jobs between the check and the page (the administrator was quicker):
// the page is not reported as printed.
TEST_F(CupsTest, APageTheQueueDidNotTakeIsReportedNamingTheQueue) {
    PrivateCups cups;
    const QString failure = cups.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    CupsServer server(cups.socket());

    KindForm& f = form(4);
    fill(f);
    const std::unique_ptr<PrinterTarget> target = PrinterTarget::defaultPrinter();
    ASSERT_EQ(cups.run({QStringLiteral("cupsreject"), QStringLiteral("PDF")}), QString());

    const QString error = errorOf([&] { PrintRun::print(f, *store, *target); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("打印机“PDF”没有收到打印任务"))) << error.toStdString();
    QString jobs;
    ASSERT_EQ(cups.run({QStringLiteral("lpstat"), QStringLiteral("-W"), QStringLiteral("all"),
                        QStringLiteral("-o")},
                       &jobs),
              QString());
    EXPECT_EQ(jobs.trimmed(), QString());
}
