#include "page/OffsetFile.h"

#include "common/AppError.h"
#include "common/AtomicFile.h"
#include "common/Gbk.h"
#include "common/InstallDir.h"
#include "common/IntegerText.h"

#include <QFile>

namespace {

// No offset file the program writes comes near this; a bigger file is something else, and reading
// it for every printed text would stall the print.
constexpr qint64 maxSize = 64 * 1024;

QString tooLarge(const QString& fileName) {
    return IntegerText::notAnInteger(QString()) +
           QStringLiteral("（%1 大于 64 KB，不是偏移文件）").arg(fileName);
}

QString missing(const QString& fileName, const QString& name) {
    return IntegerText::notAnInteger(QString()) +
           QStringLiteral("（%1 中没有“%2=”一行）").arg(fileName, name);
}

// The first "X" and the first "Y" entry of an offset file, collected line by line.
struct Entries {
    QString x, y;
    bool hasX = false, hasY = false;

    bool complete() const { return hasX && hasY; }
    // One line without its end: a name, "=" and a value; names compared without regard to case.
    void take(const QByteArray& bytes) {
        const QString line = Gbk::decode(bytes);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            return;
        const QString name = line.left(eq);
        if (!hasX && name.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0) {
            x = line.mid(eq + 1);
            hasX = true;
        } else if (!hasY && name.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0) {
            y = line.mid(eq + 1);
            hasY = true;
        }
    }
};

// Reads lines (ended by CR LF, LF or CR alone) until both entries are found or the file ends. A
// line break never falls inside a GBK character, so the bytes are split before decoding.
Entries readEntries(QFile& file, const QString& fileName) {
    Entries entries;
    QByteArray pending;
    qint64 total = 0;
    char chunk[4096];
    while (!entries.complete()) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            throw AppError(QStringLiteral("无法读取文件“%1”。%2").arg(file.fileName(), file.errorString()));
        if (n == 0)
            break;
        // Checked as it is read too: a device or pipe has no size to check beforehand.
        total += n;
        if (total > maxSize)
            throw AppError(tooLarge(fileName));
        pending.append(chunk, n);
        qsizetype start = 0;
        for (qsizetype i = 0; i < pending.size() && !entries.complete(); ++i) {
            if (pending[i] == '\r' || pending[i] == '\n') {
                entries.take(pending.mid(start, i - start));
                start = i + 1;
            }
        }
        pending.remove(0, start);
    }
    if (!entries.complete() && !pending.isEmpty())
        entries.take(pending);
    return entries;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    AtomicFile::write(path, bytes, QStringLiteral("无法创建文件“%1”。%2"));
}

} // namespace

QByteArray OffsetFile::contents(const QString& x, const QString& y) {
    return Gbk::encode(QStringLiteral("X=") + x + QStringLiteral("\r\nY=") + y + QStringLiteral("\r\n"));
}

OffsetFile::Offsets OffsetFile::read(const QString& fileName) {
    // Read afresh every time, so that a change of the offsets applies to the very next text.
    const QString path = InstallDir::file(fileName);
    QFile file(path);
    if (!file.exists()) {
        writeFile(path, contents(QStringLiteral("0"), QStringLiteral("0")));
        return {};
    }
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法打开文件“%1”。%2").arg(path, file.errorString()));
    if (file.size() > maxSize)
        throw AppError(tooLarge(fileName));
    const Entries entries = readEntries(file, fileName);
    Offsets o;
    if (!entries.hasX)
        throw AppError(missing(fileName, QStringLiteral("X")));
    o.x = IntegerText::toInt(entries.x);
    if (!entries.hasY)
        throw AppError(missing(fileName, QStringLiteral("Y")));
    o.y = IntegerText::toInt(entries.y);
    return o;
}

void OffsetFile::write(const QString& fileName, const QString& x, const QString& y) {
    writeFile(InstallDir::file(fileName), contents(x, y));
}
