#include "printing/MmTextOut.h"
#include "RecordingTarget.h"
#include "TempInstall.h"
#include "common/AppError.h"
#include "page/OffsetFile.h"

#include <QDeadlineTimer>
#include <QPoint>
#include <QScopeGuard>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString file = QStringLiteral("config1.txt");

QPoint place(RecordingTarget& t, long double x, long double y) {
    MmTextOut(t, QStringLiteral("T"), file, x, y);
    return {t.texts.last().x, t.texts.last().y};
}

QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.text();
    }
    return QStringLiteral("<no error>");
}

// `n` bytes of lines that are no entry ("Z=0", blanks), the last one ended too.
QByteArray filler(qsizetype n) {
    QByteArray bytes;
    while (n - bytes.size() >= 7)
        bytes += "Z=0\r\n";
    if (n - bytes.size() >= 2)
        bytes += QByteArray(n - bytes.size() - 2, ' ') + "\r\n";
    if (n > bytes.size())
        bytes += '\n';
    return bytes;
}

// Feeds `bytes` into the named pipe `path` from a thread of its own, as far as the reader takes
// them; written() says how many it took. The pipe is the offset file, so nothing tells the reader
// its size beforehand.
class PipeWriter {
public:
    PipeWriter(const QString& path, QByteArray bytes) : m_bytes(std::move(bytes)) {
        m_thread.reset(QThread::create([this, p = path.toLocal8Bit()] {
            // Until the reader opens its end (never longer than a few seconds).
            int fd = -1;
            for (QDeadlineTimer deadline(10000); fd < 0 && !deadline.hasExpired(); QThread::msleep(5))
                fd = ::open(p.constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                return;
            ::fcntl(fd, F_SETFL, 0);
            qsizetype at = 0;
            while (at < m_bytes.size()) {
                const ssize_t n = ::write(fd, m_bytes.constData() + at, size_t(m_bytes.size() - at));
                if (n <= 0 && errno != EINTR)
                    break; // the reader closed its end
                if (n > 0)
                    at += n;
            }
            m_written = at;
            ::close(fd);
        }));
        m_thread->start();
    }
    ~PipeWriter() { m_thread->wait(); }
    qsizetype written() {
        m_thread->wait();
        return m_written;
    }

private:
    QByteArray m_bytes;
    std::atomic<qsizetype> m_written{0};
    std::unique_ptr<QThread> m_thread;
};

} // namespace

// At 600 dpi 10 mm is 2362204.72… → 2362205 → 236.2205 → 236; two average widths go to the
// right and the printer's top margin comes off vertically.
TEST(MmTextOut, PlacesMillimetresInDeviceUnits) {
    TempInstall install;
    install.write(file, "X=0\r\nY=0\r\n");
    RecordingTarget t;
    EXPECT_EQ(place(t, 10, 10), QPoint(236 + 2 * 20, 236 - 100));
    // An edit at Left 378, Top 189 on the canvas stands at 100 mm, 50 mm.
    EXPECT_EQ(place(t, 378 / 3.78L, 189 / 3.78L), QPoint(2362 + 40, 1181 - 100));
    // At 0 mm the text lands on the paper's top edge, above the printable area.
    EXPECT_EQ(place(t, 0, 0), QPoint(40, -100));
    EXPECT_EQ(t.texts.last().text, "T");

    // A wider font prints further right by twice the difference of the average widths.
    t.averageWidth = 35;
    EXPECT_EQ(place(t, 10, 10).x(), 236 + 2 * 35);
}

TEST(MmTextOut, AddsTheOffsetsOfTheFileReadForEveryText) {
    TempInstall install;
    RecordingTarget t;
    install.write(file, "X=-60\r\nY=-5\r\n");
    // 10 − 60 = −50 mm → −1181; 10 − 5 = 5 mm → 118.
    EXPECT_EQ(place(t, 10, 10), QPoint(-1181 + 40, 118 - 100));
    // A changed file applies to the very next text.
    install.write(file, "X=5\r\nY=20\r\n");
    EXPECT_EQ(place(t, 10, 10), QPoint(354 + 40, 709 - 100));
}

TEST(MmTextOut, RoundsHalvesToEven) {
    // 0.25 mm at 254 dpi is 25000 (up to the last bit of 25.4) → 2.5 → 2; 0.35 mm → 3.5 → 4.
    EXPECT_EQ(MmPlacement::toDevice(0.25L, 254), 2);
    EXPECT_EQ(MmPlacement::toDevice(0.35L, 254), 4);
    EXPECT_EQ(MmPlacement::toDevice(-0.25L, 254), -2);
    EXPECT_EQ(MmPlacement::toDevice(0.45L, 254), 4);
    // The crossing marker at Left 792: 98987626.5… → 98987627 → 9898.7627 → 9899.
    EXPECT_EQ(MmPlacement::toDevice(792 / 3.78L, 1200), 9899);
}

TEST(MmTextOut, CreatesAMissingFileWithZeroOffsets) {
    TempInstall install;
    RecordingTarget t;
    EXPECT_EQ(place(t, 10, 10), QPoint(276, 136));
    EXPECT_EQ(install.read(file), QByteArray("X=0\r\nY=0\r\n"));
}

TEST(MmTextOut, FileThatCannotBeCreatedStopsThePlacement) {
    TempInstall install;
    RecordingTarget t;
    install.write("config1.txt/x", ""); // a folder where the file should be
    QString err = errorOf([&] { place(t, 1, 1); });
    EXPECT_TRUE(err.contains("config1.txt")) << err.toStdString();
    EXPECT_TRUE(t.texts.isEmpty());
}

// The reader's rules, line by line.
TEST(OffsetFileReader, AcceptsWhatTheFormatAllows) {
    struct Case {
        const char* contents;
        int x, y;
        const char* error; // nullptr: reads x, y
    };
    const Case cases[] = {
        {"X=3\r\nY=4\r\n", 3, 4, nullptr},
        {"x=5\r\ny=6\r\n", 5, 6, nullptr},                      // names without regard to case
        {"Y=6\nX=5\n", 5, 6, nullptr},                          // any order, LF alone
        {"X=1\rY=2", 1, 2, nullptr},                            // CR alone, no final line end
        {"[a]\r\nZ=9\r\nX=5\r\nX=7\r\nY=0\r\n", 5, 0, nullptr}, // first entry counts
        {"X= -3\r\nY=  +8\r\n", -3, 8, nullptr},                // leading blanks and a sign
        {"X=2147483647\r\nY=-2147483648\r\n", 2147483647, -2147483647 - 1, nullptr},
        {"X =5\r\nY=0\r\n", 0, 0, "“”不是有效的整数（config1.txt 中没有“X=”一行）"},
        {"X=0\r\n", 0, 0, "“”不是有效的整数（config1.txt 中没有“Y=”一行）"},
        {"X=5a\r\nY=0\r\n", 0, 0, "“5a”不是有效的整数"},
        {"X=5 \r\nY=0\r\n", 0, 0, "“5 ”不是有效的整数"},
        {"X=-\r\nY=0\r\n", 0, 0, "“-”不是有效的整数"},
        {"X=\r\nY=0\r\n", 0, 0, "“”不是有效的整数"},
        {"X=0x10\r\nY=0\r\n", 0, 0, "“0x10”不是有效的整数"},
        {"X=2147483648\r\nY=0\r\n", 0, 0, "“2147483648”不是有效的整数"},
        {"X=1\r\nY=- 3\r\n", 0, 0, "“- 3”不是有效的整数"},
        {"X=\t5\r\nY=0\r\n", 0, 0, "“\t5”不是有效的整数"}, // blanks only
    };
    TempInstall install;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        install.write(file, c.contents);
        if (c.error) {
            EXPECT_EQ(errorOf([&] { OffsetFile::read(file); }), QString::fromUtf8(c.error));
        } else {
            const OffsetFile::Offsets o = OffsetFile::read(file);
            EXPECT_EQ(o.x, c.x);
            EXPECT_EQ(o.y, c.y);
        }
    }
}

TEST(OffsetFileReader, ConversionErrorStopsThePlacement) {
    TempInstall install;
    install.write(file, "X=5a\r\nY=0\r\n");
    RecordingTarget t;
    EXPECT_EQ(errorOf([&] { place(t, 1, 1); }), "“5a”不是有效的整数");
    EXPECT_TRUE(t.texts.isEmpty());
}

// No offset file is larger than a few lines: a file over 64 KB is refused without reading it for
// every text, while one up to that size is read as before, wherever its entries stand.
TEST(OffsetFileReader, RefusesAFileLargerThan64KB) {
    const QString tooLarge = QStringLiteral("“”不是有效的整数（config1.txt 大于 64 KB，不是偏移文件）");
    const struct {
        const char* name;
        QByteArray contents;
        int x, y;
        QString error; // empty: reads x, y
    } cases[] = {
        {"64 KB, entries first", "X=1\r\nY=2\r\n" + filler(65536 - 10), 1, 2, {}},
        {"64 KB, entries last", filler(65536 - 10) + "y=-4\r\nX=3", 3, -4, {}},
        {"an entry across 4 KB", filler(4094) + "X=123\r\nY=4\r\n", 123, 4, {}},
        {"CR LF split after 4 KB", filler(4092) + "X=5\r\nY=6\r\n", 5, 6, {}},
        {"one byte over", "X=1\r\nY=2\r\n" + filler(65537 - 10), 0, 0, tooLarge},
        {"50 MB", "X=1\r\nY=2\r\n" + filler((50 << 20) - 10), 0, 0, tooLarge},
        {"over 64 KB without entries", filler(100000), 0, 0, tooLarge},
    };
    TempInstall install;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install.write(file, c.contents);
        if (!c.error.isEmpty()) {
            EXPECT_EQ(errorOf([&] { OffsetFile::read(file); }), c.error);
            RecordingTarget t;
            EXPECT_EQ(errorOf([&] { place(t, 1, 1); }), c.error);
            EXPECT_TRUE(t.texts.isEmpty());
        } else {
            const OffsetFile::Offsets o = OffsetFile::read(file);
            EXPECT_EQ(o.x, c.x);
            EXPECT_EQ(o.y, c.y);
        }
    }
}

// The reader stops at the first X and Y entries: what follows them is never read. A pipe in the
// offset file's place shows how far it read, and that a source without a size is cut off at
// 64 KB all the same.
TEST(OffsetFileReader, StopsReadingAtTheFirstEntries) {
    TempInstall install;
    const QByteArray path = install.file(file).toLocal8Bit();
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    const auto restore = qScopeGuard([&] { std::signal(SIGPIPE, oldPipe); });

    const QByteArray rest = filler(1 << 20);
    {
        PipeWriter writer(install.file(file), "X=7\r\nY=-8\r\n" + rest);
        const OffsetFile::Offsets o = OffsetFile::read(file);
        EXPECT_EQ(o.x, 7);
        EXPECT_EQ(o.y, -8);
        // Whatever the pipe held when the reader left (its buffer is 64 KB) at most.
        EXPECT_LT(writer.written(), 256 * 1024);
    }
    {
        PipeWriter writer(install.file(file), rest + "X=7\r\nY=-8\r\n");
        EXPECT_EQ(errorOf([&] { OffsetFile::read(file); }),
                  QStringLiteral("“”不是有效的整数（config1.txt 大于 64 KB，不是偏移文件）"));
        EXPECT_LT(writer.written(), 256 * 1024);
    }
}
