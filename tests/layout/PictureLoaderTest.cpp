/*
 * Tests that PictureLoader::load reads JPEG, BMP and ICO files by their extension, renders WMF and
 * EMF fixtures at their own size or at a requested one, and refuses unreadable, mislabelled,
 * truncated, empty or missing files with a non-empty error. TempInstall supplies a scratch folder
 * whose files each test writes before loading them.
 */
#include "PictureLoader.h"
#include "TempInstall.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QString fixture(const char* name) {
    // Joins the name onto the fixture folder that the TRFP_FIXTURES macro gives at compile time.
    return QString(TRFP_FIXTURES) + "/" + name;
}

// Each channel may differ by less than 24, so lossy JPEG output still matches: a stored
// (200,30,30) read back as (190,40,30) counts as near.
bool near(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

} // namespace

TEST(PictureLoader, RasterFormatsByExtension) {
    TempInstall inst;
    struct Case {
        const char* name;
        const char* format;
    };
    for (const Case& c :
         {Case{"a.jpg", "JPEG"}, Case{"b.JPEG", "JPEG"}, Case{"c.bmp", "BMP"}, Case{"d.ico", "ICO"}}) {
        QImage img(48, 32, QImage::Format_RGB32);
        img.fill(QColor(200, 30, 30));
        // Qt must write each format itself, or the case stops here before PictureLoader is tried.
        ASSERT_TRUE(img.save(inst.file(c.name), c.format)) << c.name;
        const auto r = PictureLoader::load(inst.file(c.name));
        ASSERT_TRUE(r.ok()) << c.name << " " << r.error.toStdString();
        EXPECT_EQ(r.image.size(), QSize(48, 32)) << c.name;
        EXPECT_TRUE(near(r.image.pixelColor(10, 10), QColor(200, 30, 30))) << c.name;
    }
}

// Both metafiles draw a 200 x 100 picture whose left half is red on white.
TEST(PictureLoader, Metafiles) {
    for (const char* name : {"box.wmf", "box.emf"}) {
        const auto own = PictureLoader::load(fixture(name));
        ASSERT_TRUE(own.ok()) << name << " " << own.error.toStdString();
        EXPECT_NEAR(own.image.width(), 200, 2) << name;
        EXPECT_NEAR(own.image.height(), 100, 2) << name;
        // At 200 px wide the red half ends near x=100, so x=40 is red and x=160 is white.
        EXPECT_TRUE(near(own.image.pixelColor(40, 50), Qt::red)) << name;
        EXPECT_TRUE(near(own.image.pixelColor(160, 50), Qt::white)) << name;

        // Drawn at the size of a stretched picture control.
        const auto big = PictureLoader::load(fixture(name), QSize(801, 1123));
        ASSERT_TRUE(big.ok()) << name;
        // The requested 801 x 1123 is taken exactly, not kept at 2:1, so the red half then ends
        // near x=400.
        EXPECT_EQ(big.image.size(), QSize(801, 1123));
        EXPECT_TRUE(near(big.image.pixelColor(200, 560), Qt::red)) << name;
        EXPECT_TRUE(near(big.image.pixelColor(600, 560), Qt::white)) << name;
    }
}

TEST(PictureLoader, FilesThatCannotBeLoaded) {
    TempInstall inst;
    QImage png(10, 10, QImage::Format_RGB32);
    png.fill(Qt::blue);
    png.save(inst.file("png.bmp"), "PNG"); // content of another format than the extension says
    png.save(inst.file("pic.png"), "PNG"); // an extension the program does not take
    inst.write("junk.jpg", "not a picture");
    inst.write("junk.emf", QByteArray(200, '\x01'));
    inst.write("junk.wmf", QByteArray(200, '\x01'));
    QFile wmf(fixture("box.wmf")), emf(fixture("box.emf"));
    wmf.open(QIODevice::ReadOnly);
    emf.open(QIODevice::ReadOnly);
    // Truncated copies keep a valid header but lose the records after it.
    inst.write("cut.wmf", wmf.readAll().left(60));
    QByteArray emfBytes = emf.readAll();
    inst.write("cut.emf", emfBytes.left(100));
    // A record that claims to reach past the end of the file.
    emfBytes[88 + 4] = char(0x7F);
    inst.write("long.emf", emfBytes);
    inst.write("empty.bmp", "");

    for (const char* name : {"missing.jpg", "png.bmp", "pic.png", "junk.jpg", "junk.emf", "junk.wmf",
                             "cut.wmf", "cut.emf", "long.emf", "empty.bmp"}) {
        const auto r = PictureLoader::load(inst.file(name));
        EXPECT_FALSE(r.ok()) << name;
        EXPECT_FALSE(r.error.isEmpty()) << name;
    }
    // A folder is no picture either.
    EXPECT_FALSE(PictureLoader::load(inst.path() + "/x.jpg/..").ok());
}
