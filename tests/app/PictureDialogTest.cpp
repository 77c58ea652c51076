#include "PictureDialog.h"
#include "TempInstall.h"

#include <QColor>
#include <QImage>
#include <QLabel>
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
              QStringLiteral("所有图片 (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)"));
    EXPECT_EQ(dialog.nameFilters().size(), 6);

    dialog.showPreview(dir.file("form.jpg"));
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
    EXPECT_TRUE(dialog.preview()->pixmap().isNull());
    EXPECT_EQ(dialog.preview()->text(), QStringLiteral("无法预览"));
}
