#include "MmTextOut.h"
#include "AppError.h"
#include "OffsetFile.h"
#include "RecordingTarget.h"
#include "TempInstall.h"

#include <QPoint>
#include <functional>
#include <gtest/gtest.h>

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
        {"X =5\r\nY=0\r\n", 0, 0, "'' is not a valid integer value (config1.txt has no \"X=\" line)"},
        {"X=0\r\n", 0, 0, "'' is not a valid integer value (config1.txt has no \"Y=\" line)"},
        {"X=5a\r\nY=0\r\n", 0, 0, "'5a' is not a valid integer value"},
        {"X=5 \r\nY=0\r\n", 0, 0, "'5 ' is not a valid integer value"},
        {"X=-\r\nY=0\r\n", 0, 0, "'-' is not a valid integer value"},
        {"X=\r\nY=0\r\n", 0, 0, "'' is not a valid integer value"},
        {"X=0x10\r\nY=0\r\n", 0, 0, "'0x10' is not a valid integer value"},
        {"X=2147483648\r\nY=0\r\n", 0, 0, "'2147483648' is not a valid integer value"},
        {"X=1\r\nY=- 3\r\n", 0, 0, "'- 3' is not a valid integer value"},
        {"X=\t5\r\nY=0\r\n", 0, 0, "'\t5' is not a valid integer value"}, // blanks only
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
    EXPECT_EQ(errorOf([&] { place(t, 1, 1); }), "'5a' is not a valid integer value");
    EXPECT_TRUE(t.texts.isEmpty());
}
