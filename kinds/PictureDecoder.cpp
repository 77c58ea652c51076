#include "kinds/PictureDecoder.h"

#include "common/AppError.h"
#include "pictureformat/PictureFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <utility>

using PictureProtocol::Status;

namespace {

int& timeLimitMs() {
    static int ms = 10'000;
    return ms;
}

// The helper decodes a small picture in less than 100 MB of address space; an uncompressed A3
// scan at 600 dpi takes 280 MB more (measured: it still decodes under a 400 MB limit), the
// largest picture it takes (100 million pixels) 400 MB.
qint64& memoryLimitBytes() {
    static qint64 bytes = qint64(1024) << 20;
    return bytes;
}

QString fitName(PictureDecoder::Fit fit) {
    switch (fit) {
    case PictureDecoder::Fit::Stretch:
        return QStringLiteral("stretch");
    case PictureDecoder::Fit::Clip:
        return QStringLiteral("clip");
    case PictureDecoder::Fit::Within:
        break;
    }
    return QStringLiteral("within");
}

QString decoderFailed() {
    return QStringLiteral("文件已损坏，解码程序异常退出");
}

qint32 i32(const QByteArray& d, qsizetype at) {
    qint32 v;
    std::memcpy(&v, d.constData() + at, sizeof v);
    return v;
}

constexpr qsizetype headerSize = 8, pictureHeaderSize = 24, maxTextSize = 2048;

} // namespace

PictureDecoder::PictureDecoder(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PictureDecoder::timedOut);
}

PictureDecoder::~PictureDecoder() {
    m_timer.stop();
    if (m_process) {
        // Killed, it is gone at once; waiting reaps it, so that nothing outlives the form.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

void PictureDecoder::setTimeLimit(int ms) {
    timeLimitMs() = ms;
}

int PictureDecoder::timeLimit() {
    return timeLimitMs();
}

void PictureDecoder::setMemoryLimit(qint64 bytes) {
    memoryLimitBytes() = bytes;
}

qint64 PictureDecoder::memoryLimit() {
    return memoryLimitBytes();
}

QString PictureDecoder::helperPath() {
    return helperPathFor(QCoreApplication::applicationDirPath());
}

QString PictureDecoder::helperPathFor(const QString& executableFolder) {
    const QString name = QLatin1String(PictureProtocol::helperName);
    const QString beside = executableFolder + QLatin1Char('/') + name;
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(executableFolder + QStringLiteral("/" TRFP_HELPER_FROM_BIN "/") + name);
}

void PictureDecoder::start(const QString& path, QSize box, Fit fit) {
    cancel();
    m_path = path;
    m_box = box;
    try {
        PictureFormat::precheck(path);
    } catch (const AppError& e) {
        // Refused as every decode is, by the signal: the caller hears of it in one way only.
        emit refused(path, e.text());
        return;
    }
    m_output.clear();
    m_maxOutput = pictureHeaderSize + qint64(box.width()) * box.height() * 4 + maxTextSize;

    auto* p = new QProcess(this);
    m_process = p;
    p->setProgram(helperPath());
    p->setArguments({fitName(fit), QString::number(box.width()), QString::number(box.height()), path});
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice()); // the converters' chatter
    const rlim_t memory = rlim_t(memoryLimit());
    const rlim_t cpuSeconds = rlim_t(timeLimit() / 1000 + 2); // a backstop should this process hang
    // Runs in the child between fork and exec: system calls only.
    p->setChildProcessModifier([memory, cpuSeconds] {
        const rlimit as{memory, memory}, cpu{cpuSeconds, cpuSeconds}, core{0, 0};
#ifndef TRFP_SANITIZE
        setrlimit(RLIMIT_AS, &as);
#else
        (void)as; // the sanitizers reserve terabytes of address space for their shadow memory
#endif
        setrlimit(RLIMIT_CPU, &cpu);
        setrlimit(RLIMIT_CORE, &core);    // a crash is a refused picture, not a core file
        prctl(PR_SET_PDEATHSIG, SIGKILL); // it never outlives the program
    });
    connect(p, &QProcess::readyReadStandardOutput, this, &PictureDecoder::readOutput);
    connect(p, &QProcess::finished, this, &PictureDecoder::processFinished);
    connect(p, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            processFailedToStart();
    });
    m_timer.start(timeLimit());
    p->start();
}

void PictureDecoder::cancel() {
    dropProcess();
}

void PictureDecoder::dropProcess() {
    m_timer.stop();
    QProcess* p = std::exchange(m_process, nullptr);
    if (!p)
        return;
    p->disconnect(this);
    if (p->state() == QProcess::NotRunning) {
        p->deleteLater();
        return;
    }
    connect(p, &QProcess::finished, p, &QObject::deleteLater);
    p->kill();
}

void PictureDecoder::readOutput() {
    m_output += m_process->readAllStandardOutput();
    if (m_output.size() > m_maxOutput) { // more than any picture for this box
        dropProcess();
        refuse(decoderFailed());
    }
}

void PictureDecoder::processFinished() {
    m_output += m_process->readAllStandardOutput();
    dropProcess();
    report();
}

void PictureDecoder::processFailedToStart() {
    dropProcess();
    refuse(QStringLiteral("无法启动图片解码程序“%1”").arg(helperPath()));
}

void PictureDecoder::timedOut() {
    if (!m_process)
        return;
    dropProcess();
    refuse(QStringLiteral("载入超时（超过 %1 秒），已停止").arg(QString::number(timeLimit() / 1000.0)));
}

void PictureDecoder::refuse(const QString& problem) {
    m_output.clear();
    emit refused(m_path, problem);
}

void PictureDecoder::report() {
    // The child is not trusted either: every number it sends is checked against the request.
    const QByteArray out = std::exchange(m_output, QByteArray());
    if (out.size() < headerSize || quint32(i32(out, 0)) != PictureProtocol::magic)
        return refuse(decoderFailed()); // it died before it could say anything
    const auto status = Status(i32(out, 4));
    switch (status) {
    case Status::Ok:
        break;
    case Status::Damaged:
    case Status::Unreadable:
    case Status::TooLarge: {
        QString text = QString::fromUtf8(out.mid(headerSize, maxTextSize)).left(200);
        if (text.isEmpty())
            text = status == Status::TooLarge ? QStringLiteral("图片太大") : decoderFailed();
        return refuse(text);
    }
    default:
        return refuse(decoderFailed());
    }
    if (out.size() < pictureHeaderSize)
        return refuse(decoderFailed());
    const int width = i32(out, 8), height = i32(out, 12), bytesPerLine = i32(out, 20);
    const auto format = QImage::Format(i32(out, 16));
    if (width <= 0 || height <= 0 || width > m_box.width() || height > m_box.height() ||
        (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied &&
         format != QImage::Format_Grayscale8))
        return refuse(decoderFailed());
    QImage image(width, height, format);
    if (image.isNull())
        return refuse(QStringLiteral("图片太大"));
    if (bytesPerLine < image.bytesPerLine() ||
        out.size() != pictureHeaderSize + qint64(bytesPerLine) * height)
        return refuse(decoderFailed()); // cut short: the child died while writing
    const char* line = out.constData() + pictureHeaderSize;
    for (int y = 0; y < height; ++y, line += bytesPerLine)
        std::memcpy(image.scanLine(y), line, size_t(image.bytesPerLine()));
    emit decoded(m_path, image);
}
