#include "app/PictureDialog.h"
#include "EmfWriter.h"
#include "TempInstall.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(PictureDialog, OffersThePictureFormatsAndPreviewsTheFileUnderTheCursor) {
    TempInstall dir;
    QImage blank(300, 150, QImage::Format_RGB32);
    blank.fill(Qt::red);
    ASSERT_TRUE(blank.save(dir.file("form.jpg"), "JPEG"));
    dir.write("notes.txt", "not a picture");
    dir.write("broken.jpg", "not a picture either");

    PictureDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("opjpg"));
    EXPECT_EQ(dialog.nameFilters().value(0),
              QStringLiteral("所有图片 (*.jpg *.jpeg *.png *.bmp *.ico *.emf *.wmf)"));
    EXPECT_EQ(dialog.nameFilters().size(), 7);

    QSignalSpy settled(&dialog, &PictureDialog::previewSettled);
    dialog.showPreview(dir.file("form.jpg"));
    ASSERT_TRUE(settled.wait(30000)); // decoded in a child process, the dialog answering meanwhile
    const QPixmap shown = dialog.preview()->pixmap();
    ASSERT_FALSE(shown.isNull());
    // Scaled into the preview keeping the picture's proportions.
    EXPECT_EQ(shown.width(), dialog.preview()->width());
    EXPECT_EQ(shown.height(), dialog.preview()->width() / 2);
    const QColor c = shown.toImage().pixelColor(5, 5);
    EXPECT_GT(c.red(), 200);
    EXPECT_LT(c.green(), 60);

    dialog.showPreview(dir.file("notes.txt"));
    EXPECT_TRUE(dialog.preview()->pixmap().isNull());
    dialog.showPreview(dir.file("broken.jpg"));
    ASSERT_TRUE(settled.wait(30000));
    EXPECT_TRUE(dialog.preview()->pixmap().isNull());
    EXPECT_EQ(dialog.preview()->text(), QStringLiteral("无法预览"));
}

// Browsing a folder of metafiles: a glyph-index text (which once aborted the program on the second
// file) and a file the converter works on for minutes cost the dialog nothing; the preview shows
// the file under the cursor, not one the cursor has left.
TEST(PictureDialog, PreviewOfHostileFilesKeepsTheDialogAnswering) {
    TempInstall dir;
    dir.write("glyphs1.emf", EmfWriter()
                                 .fillRect(QRect(0, 0, 199, 99), 0x0000FF)
                                 .font(-20, "Arial")
                                 .glyphs(QPoint(10, 40), {36, 37, 38})
                                 .bytes());
    dir.write("glyphs2.emf", EmfWriter()
                                 .fillRect(QRect(0, 0, 199, 99), 0xFF0000)
                                 .font(-20, "Arial")
                                 .glyphs(QPoint(10, 40), {39, 40, 41})
                                 .bytes());
    EmfWriter slow;
    slow.advancedGraphicsMode().worldTransform(10, 0, 0, 10, 0, 0).font(-20, "Arial");
    for (int i = 0; i < 400; ++i)
        slow.text(QPoint(-2, 2), QStringLiteral("鬱"));
    dir.write("slow.emf", slow.bytes());

    PictureDialog dialog;
    QSignalSpy settled(&dialog, &PictureDialog::previewSettled);
    for (const char* name : {"glyphs1.emf", "glyphs2.emf"}) {
        settled.clear();
        dialog.showPreview(dir.file(name));
        ASSERT_TRUE(settled.wait(30000)) << name;
        ASSERT_FALSE(dialog.preview()->pixmap().isNull()) << name;
    }
    EXPECT_EQ(dialog.preview()->pixmap().toImage().pixelColor(20, 20), QColor(Qt::blue));

    // The cursor passes over the slow file on to the first one: only that one is shown.
    settled.clear();
    QElapsedTimer clock;
    clock.start();
    dialog.showPreview(dir.file("slow.emf"));
    EXPECT_EQ(dialog.preview()->text(), QStringLiteral("正在载入…"));
    EXPECT_LT(clock.elapsed(), 2000); // it did not wait for the decode
    dialog.showPreview(dir.file("glyphs1.emf"));
    ASSERT_TRUE(settled.wait(30000));
    EXPECT_EQ(settled.size(), 1);
    EXPECT_EQ(dialog.preview()->pixmap().toImage().pixelColor(20, 20), QColor(Qt::red));
}
