#include "EditorHarness.h"
#include "FormControls.h"
#include "ScriptedPrompter.h"
#include "TempInstall.h"
#include "common/Fonts.h"
#include "common/IniFile.h"
#include "kinds/LayoutFile.h"

#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

class FontAndLayoutTest : public ::testing::Test {
protected:
    // The main window's editor: every test starts from "宋体" 15 px in the font dialog.
    LayoutEditor editor;
    TempInstall install;
    ScriptedPrompter prompter;
};

QFont pointFont(const char* face, int points, bool bold) {
    QFont f(QString::fromUtf8(face));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

void doubleClick(QWidget* control) {
    QTest::mouseDClick(mouseTarget(control), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    QTest::mouseRelease(mouseTarget(control), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
}

TEST_F(FontAndLayoutTest, FontDialogStartsFromTheFontLastConfirmedAnywhere) {
    ShownForm decl(editor, 1), cheque(editor, 4);
    QWidget* e5 = decl["e5"];
    QWidget* e6 = decl["e6"];
    QWidget* x1 = cheque["x1"];

    prompter.fontAnswer = pointFont("新宋体", 14, true);
    doubleClick(e5);
    ASSERT_EQ(prompter.fontRequests.size(), 1);
    EXPECT_EQ(prompter.fontRequests[0].family(), QStringLiteral("宋体")); // not e5's own font
    EXPECT_EQ(prompter.fontRequests[0].pixelSize(), 15);
    // The field keeps a pixel font that the layout file turns back into 14 points.
    EXPECT_EQ(e5->font().family(), QStringLiteral("新宋体"));
    EXPECT_EQ(e5->font().pixelSize(), 19);
    EXPECT_EQ(Fonts::pixelsToPoints(e5->font().pixelSize()), 14);
    EXPECT_TRUE(e5->font().bold());

    // Cancelled on e6: the dialog offered the bold 14 points, and e6 keeps its font.
    const QFont e6Font = e6->font();
    prompter.fontAnswer.reset();
    doubleClick(e6);
    ASSERT_EQ(prompter.fontRequests.size(), 2);
    EXPECT_EQ(prompter.fontRequests[1].family(), QStringLiteral("新宋体"));
    EXPECT_EQ(prompter.fontRequests[1].pointSize(), 14);
    EXPECT_TRUE(prompter.fontRequests[1].bold());
    EXPECT_EQ(e6->font(), e6Font);

    // The dialog is shared by the memos of another kind too.
    prompter.fontAnswer = pointFont("宋体", 9, false);
    doubleClick(x1);
    ASSERT_EQ(prompter.fontRequests.size(), 3);
    EXPECT_EQ(prompter.fontRequests[2].pointSize(), 14);
    EXPECT_EQ(x1->font().pixelSize(), 12);
    EXPECT_FALSE(x1->font().bold());
    EXPECT_EQ(e5->font().pixelSize(), 19); // the others keep theirs
}

TEST_F(FontAndLayoutTest, DoubleClickWithKeysHeldStillChoosesTheFont) {
    ShownForm decl(editor, 1);
    QWidget* e5 = decl["e5"];
    QWidget* c2 = decl["c2"];
    const QRect before = e5->geometry();
    // Alt: the dialog at once; Ctrl and Shift: the (here empty) move or resize first.
    const Qt::KeyboardModifiers cases[] = {Qt::AltModifier, Qt::ControlModifier, Qt::ShiftModifier};
    int points = 9;
    for (const Qt::KeyboardModifiers mods : cases) {
        SCOPED_TRACE(int(mods));
        const qsizetype asked = prompter.fontRequests.size();
        prompter.fontAnswer = pointFont("宋体", points, false);
        QTest::mouseDClick(mouseTarget(e5), Qt::LeftButton, mods, QPoint(6, 6));
        QTest::mouseRelease(mouseTarget(e5), Qt::LeftButton, mods, QPoint(6, 6));
        EXPECT_EQ(prompter.fontRequests.size(), asked + 1);
        EXPECT_EQ(Fonts::pixelsToPoints(e5->font().pixelSize()), points);
        EXPECT_EQ(e5->geometry(), before);
        // The gesture is over: the mouse moves on without the control.
        sendMouse(e5, QEvent::MouseMove, screenPoint(e5, {6, 6}) + QPoint(40, 40), Qt::NoButton,
                  Qt::NoButton);
        EXPECT_EQ(e5->geometry(), before);
        ++points;
    }
    // A check box moves with Ctrl, and a double click never asks for a font.
    const qsizetype asked = prompter.fontRequests.size();
    QTest::mouseDClick(c2, Qt::LeftButton, Qt::ControlModifier, QPoint(6, 6));
    QTest::mouseRelease(c2, Qt::LeftButton, Qt::ControlModifier, QPoint(6, 6));
    EXPECT_EQ(prompter.fontRequests.size(), asked);
}

TEST_F(FontAndLayoutTest, MoveOnAScrolledCanvasStoresCanvasCoordinates) {
    ShownForm decl(editor, 1, {900, 500});
    QScrollArea* box = decl.form->scrollBox();
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum()); // the lower half
    QWidget* e24 = decl["e24"];
    QWidget* m11 = decl["m11"];
    ASSERT_GT(box->verticalScrollBar()->value(), 400);
    ASSERT_TRUE(box->viewport()->rect().contains(e24->mapTo(box->viewport(), QPoint(5, 5))));
    ASSERT_TRUE(box->viewport()->rect().contains(m11->mapTo(box->viewport(), QPoint(50, 50))));
    const QPoint e24Was = e24->pos(), m11Was = m11->pos();
    drag(e24, Qt::ControlModifier, {5, 5}, {-30, -20});
    drag(m11, Qt::ControlModifier, {50, 50}, {12, 7});
    EXPECT_EQ(e24->pos(), e24Was + QPoint(-30, -20));
    EXPECT_EQ(m11->pos(), m11Was + QPoint(12, 7));

    LayoutFile::SaveLayout(*decl.form);
    IniFile ini(LayoutFile::filePath(*decl.form));
    EXPECT_EQ(ini.readInteger("e24", "left", 0), e24Was.x() - 30);
    EXPECT_EQ(ini.readInteger("e24", "top", 0), e24Was.y() - 20);
    EXPECT_EQ(ini.readInteger("m11", "left", 0), m11Was.x() + 12);
    EXPECT_EQ(ini.readInteger("m11", "top", 0), m11Was.y() + 7);
}

// A restart is a fresh form tab reading the layout file, as the template load does.
QWidget* afterRestart(int kind, const QString& name, std::unique_ptr<KindForm>& keep) {
    keep = std::make_unique<KindForm>(Catalogue::kind(kind));
    Controls::templateNameEdit(*keep)->setText(Catalogue::kind(kind).templateName);
    LayoutFile::LoadLayout(*keep);
    return keep->field(name);
}

TEST_F(FontAndLayoutTest, OnlyASavedLayoutOutlivesTheProgram) {
    std::unique_ptr<KindForm> later;
    QPoint stored;
    {
        ShownForm cheque(editor, 4);
        QWidget* z1 = cheque["z1"];
        QWidget* x1 = cheque["x1"];
        const QSize builtIn = x1->size();
        drag(z1, Qt::ControlModifier, {10, 10}, {44, 21});
        drag(x1, Qt::ShiftModifier, {460, 48}, {-100, 30}); // bottom-right corner
        prompter.fontAnswer = pointFont("宋体", 16, true);
        doubleClick(x1);
        stored = z1->pos();
        LayoutFile::SaveLayout(*cheque.form); // what the print run does before printing
        // Moved again and re-fonted, then the program ends without printing.
        drag(z1, Qt::ControlModifier, {10, 10}, {-70, 5});
        prompter.fontAnswer = pointFont("宋体", 30, false);
        doubleClick(x1);
        ASSERT_NE(z1->pos(), stored);

        QWidget* z1Again = afterRestart(4, "z1", later);
        EXPECT_EQ(z1Again->pos(), stored);
        QWidget* x1Again = later->field("x1");
        EXPECT_EQ(x1Again->size(), builtIn + QSize(-100, 30)); // the size as resized before the save
        EXPECT_EQ(Fonts::pixelsToPoints(x1Again->font().pixelSize()), 16);
        EXPECT_FALSE(x1Again->font().bold()); // style shows on screen only
    }
}

} // namespace
