#include "kinds/PictureDecoder.h"
#include "PictureWait.h"
#include "TempInstall.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

using Fit = PictureDecoder::Fit;

namespace {

QString fixture(const char* name) {
    return QString(TRFP_FIXTURES) + "/" + name;
}

bool near(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

// The trade forms' picture box and the cheque's.
const QSize formBox(801, 1123);
const QSize chequeBox(1000, 301);

// A bitmap header that claims a picture of `width` x `height` pixels, 24 bits, and no pixels.
QByteArray bmpHeader(qint32 width, qint32 height) {
    QByteArray b(54, '\0');
    auto* d = reinterpret_cast<uchar*>(b.data());
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(54, d + 2);  // file size (a lie like the rest)
    qToLittleEndian<quint32>(54, d + 10); // pixels at
    qToLittleEndian<quint32>(40, d + 14); // BITMAPINFOHEADER
    qToLittleEndian<qint32>(width, d + 18);
    qToLittleEndian<qint32>(height, d + 22);
    qToLittleEndian<quint16>(1, d + 26);  // planes
    qToLittleEndian<quint16>(24, d + 28); // bits per pixel
    return b;
}

// A real small JPEG whose frame header claims `width` x `height` pixels.
QByteArray jpegClaiming(quint16 width, quint16 height) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG");
    const qsizetype sof = bytes.indexOf("\xFF\xC0");
    if (sof >= 0) { // marker, length, precision, then height and width
        qToBigEndian<quint16>(height, bytes.data() + sof + 5);
        qToBigEndian<quint16>(width, bytes.data() + sof + 7);
    }
    return bytes;
}

} // namespace

TEST(PictureDecoder, RasterFormatsByExtension) {
    TempInstall inst;
    struct Case {
        const char* name;
        const char* format;
    };
    // A Chinese name with a blank reaches the decoder process unharmed.
    for (const Case& c :
         {Case{"a.jpg", "JPEG"}, Case{"b.JPEG", "JPEG"}, Case{"c.bmp", "BMP"}, Case{"d.ico", "ICO"},
          Case{"e.png", "PNG"}, Case{"f.PNG", "PNG"}, Case{"单据 图片.jpg", "JPEG"}}) {
        QImage img(48, 32, QImage::Format_RGB32);
        img.fill(QColor(200, 30, 30));
        const QString path = inst.file(QString::fromUtf8(c.name));
        ASSERT_TRUE(img.save(path, c.format)) << c.name;
        const auto r = decodeAndWait(path, chequeBox, Fit::Clip);
        ASSERT_TRUE(r.ok()) << c.name << " " << r.problem.toStdString();
        EXPECT_EQ(r.image.size(), QSize(48, 32)) << c.name;
        EXPECT_TRUE(near(r.image.pixelColor(10, 10), QColor(200, 30, 30))) << c.name;
    }
}

// Both metafiles draw a 200 x 100 picture whose left half is red on white.
TEST(PictureDecoder, Metafiles) {
    for (const char* name : {"box.wmf", "box.emf"}) {
        const auto own = decodeAndWait(fixture(name), chequeBox, Fit::Clip);
        ASSERT_TRUE(own.ok()) << name << " " << own.problem.toStdString();
        EXPECT_NEAR(own.image.width(), 200, 2) << name;
        EXPECT_NEAR(own.image.height(), 100, 2) << name;
        EXPECT_TRUE(near(own.image.pixelColor(40, 50), Qt::red)) << name;
        EXPECT_TRUE(near(own.image.pixelColor(160, 50), Qt::white)) << name;

        // Drawn at the size of a stretched picture control, so that it stays sharp.
        const auto big = decodeAndWait(fixture(name), formBox, Fit::Stretch);
        ASSERT_TRUE(big.ok()) << name;
        EXPECT_EQ(big.image.size(), formBox);
        EXPECT_TRUE(near(big.image.pixelColor(200, 560), Qt::red)) << name;
        EXPECT_TRUE(near(big.image.pixelColor(600, 560), Qt::white)) << name;

        // Within the preview's square, keeping its proportions.
        const auto small = decodeAndWait(fixture(name), QSize(220, 220), Fit::Within);
        ASSERT_TRUE(small.ok()) << name;
        EXPECT_NEAR(small.image.width(), 220, 1) << name;
        EXPECT_NEAR(small.image.height(), 110, 2) << name;
    }
}

TEST(PictureDecoder, FilesThatCannotBeLoaded) {
    TempInstall inst;
    QImage png(10, 10, QImage::Format_RGB32);
    png.fill(Qt::blue);
    png.save(inst.file("png.bmp"), "PNG"); // content of another format than the extension says
    png.save(inst.file("pic.gif"), "PNG"); // an extension the program does not take
    inst.write("junk.jpg", "not a picture");
    inst.write("junk.emf", QByteArray(200, '\x01'));
    inst.write("junk.wmf", QByteArray(200, '\x01'));
    QFile wmf(fixture("box.wmf")), emf(fixture("box.emf"));
    wmf.open(QIODevice::ReadOnly);
    emf.open(QIODevice::ReadOnly);
    inst.write("cut.wmf", wmf.readAll().left(60));
    QByteArray emfBytes = emf.readAll();
    inst.write("cut.emf", emfBytes.left(100));
    // A record that claims to reach past the end of the file.
    emfBytes[88 + 4] = char(0x7F);
    inst.write("long.emf", emfBytes);
    inst.write("empty.bmp", "");
    // Hostile headers: a picture of 4.2 billion pixels, one larger than its file, one of none.
    inst.write("huge.jpg", jpegClaiming(65000, 65000));
    inst.write("huge.bmp", bmpHeader(20000, 20000));
    inst.write("flat.bmp", bmpHeader(0, 0));

    struct Case {
        const char* name;
        const char* reason; // a part of the user's text
    };
    const Case cases[] = {
        {"missing.jpg", "不存在"}, {"png.bmp", "损坏"},   {"pic.gif", "不支持"}, {"junk.jpg", "损坏"},
        {"junk.emf", "损坏"},      {"junk.wmf", "损坏"},  {"cut.wmf", "损坏"},   {"cut.emf", "损坏"},
        {"long.emf", "损坏"},      {"empty.bmp", "损坏"}, {"huge.bmp", "损坏"},  {"huge.jpg", "太大"},
        {"flat.bmp", "损坏"},
    };
    for (const Case& c : cases) {
        const auto r = decodeAndWait(inst.file(c.name), formBox, Fit::Stretch);
        EXPECT_TRUE(r.answered) << c.name;
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(r.problem.contains(QString::fromUtf8(c.reason)))
            << c.name << ": " << r.problem.toStdString();
    }
    // A folder is no picture either.
    const auto folder = decodeAndWait(inst.path() + "/x.jpg/..", formBox, Fit::Stretch);
    EXPECT_TRUE(folder.answered);
    EXPECT_FALSE(folder.ok());
}

// A scanner's page at 600 dpi: far more pixels than Qt takes by default (128 MB), and far more
// than the form shows. It comes at the box's size, holding the page's content in place.
TEST(PictureDecoder, LargeScansComeAtTheSizeTheFormShows) {
    TempInstall inst;
    struct Scan {
        const char* name;
        QSize size;
        QImage::Format format;
        const char* type;
    };
    // A3 as JPEG (grey, as a scanner saves a form), A4 as an uncompressed colour bitmap (139 MB
    // once decoded).
    for (const Scan& s : {Scan{"a3.jpg", QSize(7016, 9921), QImage::Format_Grayscale8, "JPEG"},
                          Scan{"a4.bmp", QSize(4960, 7016), QImage::Format_RGB32, "BMP"}}) {
        {
            QImage page(s.size, s.format);
            page.fill(Qt::white);
            QPainter p(&page);
            // The top-left quarter black: where it lands tells how the page was fitted.
            p.fillRect(QRect(QPoint(0, 0), s.size / 2), Qt::black);
            p.end();
            ASSERT_TRUE(page.save(inst.file(s.name), s.type)) << s.name;
        }
        const QString path = inst.file(s.name);

        const auto form = decodeAndWait(path, formBox, Fit::Stretch);
        ASSERT_TRUE(form.ok()) << s.name << " " << form.problem.toStdString();
        EXPECT_EQ(form.image.size(), formBox) << s.name;
        EXPECT_LT(qGray(form.image.pixel(200, 280)), 60) << s.name;
        EXPECT_GT(qGray(form.image.pixel(600, 280)), 200) << s.name;
        EXPECT_GT(qGray(form.image.pixel(200, 840)), 200) << s.name;

        // The cheque shows the page unscaled from its top-left corner: only that part is kept.
        const auto cheque = decodeAndWait(path, chequeBox, Fit::Clip);
        ASSERT_TRUE(cheque.ok()) << s.name << " " << cheque.problem.toStdString();
        EXPECT_EQ(cheque.image.size(), chequeBox) << s.name;
        EXPECT_LT(qGray(cheque.image.pixel(999, 300)), 60) << s.name;

        const auto preview = decodeAndWait(path, QSize(220, 220), Fit::Within);
        ASSERT_TRUE(preview.ok()) << s.name;
        EXPECT_EQ(preview.image.height(), 220) << s.name;
        EXPECT_NEAR(preview.image.width(), 220 * s.size.width() / s.size.height(), 1) << s.name;
    }

#ifndef TRFP_SANITIZE // a sanitized build runs the decoder without its memory limit
    // Under a memory limit that cannot hold the decoded bitmap, the decoder gives up and says
    // why; a small picture still loads under it.
    const qint64 limit = PictureDecoder::memoryLimit();
    PictureDecoder::setMemoryLimit(qint64(150) << 20);
    const auto refused = decodeAndWait(inst.file("a4.bmp"), formBox, Fit::Stretch);
    const auto small = decodeAndWait(fixture("box.emf"), formBox, Fit::Stretch);
    PictureDecoder::setMemoryLimit(limit);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.problem.contains(QStringLiteral("太大"))) << refused.problem.toStdString();
    EXPECT_TRUE(small.ok()) << small.problem.toStdString();
#endif
}

// One decoder serves one picture control: a new request abandons the one under way, which never
// reports, however it would have ended.
TEST(PictureDecoder, OnlyTheLatestRequestReports) {
    TempInstall inst;
    QImage red(30, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(inst.file("red.bmp"), "BMP"));
    inst.write("bad.jpg", "no picture");

    PictureDecoder decoder;
    QSignalSpy decoded(&decoder, &PictureDecoder::decoded);
    QSignalSpy refused(&decoder, &PictureDecoder::refused);
    decoder.start(inst.file("bad.jpg"), formBox, Fit::Stretch);
    decoder.start(fixture("box.emf"), formBox, Fit::Stretch);
    decoder.start(inst.file("red.bmp"), formBox, Fit::Stretch);
    ASSERT_TRUE(decoded.wait(30000));
    EXPECT_EQ(decoded.at(0).at(0).toString(), inst.file("red.bmp"));
    EXPECT_EQ(decoded.at(0).at(1).value<QImage>().size(), QSize(30, 20));
    EXPECT_FALSE(decoder.isBusy());

    // Cancelled: nothing comes, not even later.
    decoder.start(inst.file("bad.jpg"), formBox, Fit::Stretch);
    decoder.cancel();
    QTest::qWait(1500);
    EXPECT_EQ(decoded.size(), 1);
    EXPECT_EQ(refused.size(), 0);
}

TEST(PictureDecoder, HelperBesideTheProgramElseInThePackagesLibFolder) {
    TempInstall root; // a prefix laid out as the package installs: usr/bin and usr/lib/trfp
    root.write("usr/bin/trfp", "program");
    root.write("usr/lib/trfp/trfp-picture", "installed helper");
    EXPECT_EQ(PictureDecoder::helperPathFor(root.file("usr/bin")), root.file("usr/lib/trfp/trfp-picture"));

    root.write("usr/bin/trfp-picture", "helper of a portable copy");
    EXPECT_EQ(PictureDecoder::helperPathFor(root.file("usr/bin")), root.file("usr/bin/trfp-picture"));
}
