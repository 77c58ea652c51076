#pragma once

#include "pictureformat/PictureProtocol.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

class QProcess;

// Decodes template pictures in a child process, the helper program trfp-picture beside the
// executable, so that a damaged or hostile file can neither crash nor freeze the program: the
// child runs under a memory limit and is killed past the time limit, and the window's event loop
// goes on meanwhile. One decoder serves one picture control: a new request abandons the one
// under way (its process is killed), so only the latest request ever reports, and only to the
// owner of this decoder.
class PictureDecoder : public QObject {
    Q_OBJECT
public:
    using Fit = PictureProtocol::Fit;

    explicit PictureDecoder(QObject* parent = nullptr);
    ~PictureDecoder() override;

    // Starts decoding `path` for a picture box of `box`. A file that plainly cannot be a picture
    // (missing, a folder, an extension of no supported format) is refused before this returns.
    void start(const QString& path, QSize box, Fit fit);
    // Abandons the request under way, if any; it never reports.
    void cancel();
    bool isBusy() const { return m_process != nullptr; }

    // Limits of every decode that starts afterwards. The time limit is 10 s; tests shorten it.
    static void setTimeLimit(int ms);
    static int timeLimit();
    // Address space the child may take (RLIMIT_AS), enough for an uncompressed A3 scan at 600 dpi.
    static void setMemoryLimit(qint64 bytes);
    static qint64 memoryLimit();
    // The helper program: beside the running executable (the build tree, a portable copy), else
    // in the package's lib folder (an installed copy).
    static QString helperPath();
    static QString helperPathFor(const QString& executableFolder);

signals:
    // The picture of the latest request, never larger than its box.
    void decoded(const QString& path, const QImage& image);
    // The latest request failed; `problem` is the user's text of why.
    void refused(const QString& path, const QString& problem);

private:
    void readOutput();
    void processFinished();
    void processFailedToStart();
    void timedOut();
    // Stops the child and forgets it; it is deleted once the event loop gets back to it.
    void dropProcess();
    // The picture the child wrote, or the problem.
    void report();
    void refuse(const QString& problem);

    QProcess* m_process = nullptr;
    QTimer m_timer;
    QString m_path;
    QSize m_box;
    QByteArray m_output;
    qint64 m_maxOutput = 0;
};
