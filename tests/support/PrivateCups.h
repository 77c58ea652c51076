#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A CUPS scheduler of the test's own with the queue "PDF" (cups-pdf) as its default. Stopped
// when the object goes, and by the system should the test process die first.
class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();

    QString socket() const { return m_dir.filePath(QStringLiteral("cups.sock")); }
    // The number of the first job: every scheduler of this test numbers its jobs differently, so
    // that cups-pdf's file names (which end in the job number) never collide with another run's.
    int firstJob() const { return m_firstJob; }

    // Starts the scheduler and sets up the queue; an empty text on success, else what failed.
    // `imageableArea` replaces the queue's A4 imageable area ("llx lly urx ury" in points from
    // the sheet's bottom-left corner, as a PPD gives it): the printer's unprintable margins.
    QString start(const QString& imageableArea = {});

    // Runs a CUPS client program against this scheduler: an empty text on success, else what
    // failed. Its output goes to `output`.
    QString run(QStringList command, QString* output = nullptr) const;

    // Waits until the scheduler has done with every job: an empty text, else what is pending.
    QString waitUntilIdle() const;

    QString log() const;

private:
    static QString ppd();
    void write(const QString& name, const QString& text);
    // Writes the configuration files into the scheduler's folder.
    void configure();
    // Starts cupsd and waits until it answers; an empty text, else what failed.
    QString startDaemon();
    // Sets up the queue "PDF" as the default; an empty text, else what failed.
    QString addQueue(const QString& imageableArea);

    QTemporaryDir m_dir;
    QProcess m_daemon;
    int m_firstJob;
};
