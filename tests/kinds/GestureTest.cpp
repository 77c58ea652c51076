/*
 * Checks the mouse gestures that edit a shown form's layout. Ctrl with any button moves a control
 * by the distance dragged. Shift resizes from the edges nearest the pressed spot. Ctrl+Shift moves
 * while the button is held, then resizes without a button until the next click. Esc undoes the
 * gesture, and a plain press behaves as the widget normally does. Each test builds forms through
 * ShownForm on the shared editor, drives them with synthetic mouse and key events, and compares
 * geometry, focus, fonts and the prompter's recorded font requests.
 */
#include "EditorHarness.h"
#include "FormControls.h"
#include "ScriptedPrompter.h"
#include "kinds/TemplatePicture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class GestureTest : public ::testing::Test {
protected:
    // The main window's editor: every test starts from "宋体" 15 px in the font dialog.
    LayoutEditor editor;
    // Records what the editor asks of the user; the tests read its fontRequests list to show a
    // gesture never opened the font dialog.
    ScriptedPrompter prompter;
};

// One Ctrl-drag case: the form kind to show, the control's name, where it is pressed, how far it
// is dragged, and with which button.
struct MoveCase {
    int kind;
    const char* name;
    QPoint press; // spot of the control pressed
    QPoint delta;
    Qt::MouseButton button;
};

TEST_F(GestureTest, CtrlDragMovesByTheDraggedDistanceWithAnyButton) {
    const MoveCase cases[] = {
        {1, "e5", {20, 10}, {37, -25}, Qt::LeftButton},   {1, "m3", {100, 30}, {-60, 44}, Qt::LeftButton},
        {1, "c1", {8, 8}, {15, 20}, Qt::RightButton},     {2, "d4", {8, 8}, {-30, 5}, Qt::LeftButton},
        {3, "f13", {40, 10}, {12, 12}, Qt::MiddleButton}, {4, "z1", {30, 10}, {100, 40}, Qt::LeftButton},
        {4, "hl", {8, 10}, {-40, 60}, Qt::LeftButton},    {4, "x1", {5, 5}, {-20, -30}, Qt::RightButton},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShownForm shown(editor, c.kind);
        // ASSERT_TRUE returns from the whole test, so a missing control also skips every case
        // after it.
        QWidget* control = shown[c.name];
        ASSERT_TRUE(control);
        const QRect before = control->geometry();
        // Taken before the drag so the test can show that a Ctrl-press on a check box moves it
        // without toggling it.
        const bool wasChecked =
            qobject_cast<QCheckBox*>(control) && qobject_cast<QCheckBox*>(control)->isChecked();
        drag(control, Qt::ControlModifier, c.press, c.delta, c.button);
        // A pure translation: the size is unchanged and the offset equals the mouse delta, e.g. e5
        // dragged {37, -25} lands 37 right and 25 up.
        EXPECT_EQ(control->geometry(), before.translated(c.delta));
        EXPECT_TRUE(control->hasFocus());
        if (auto* box = qobject_cast<QCheckBox*>(control))
            EXPECT_EQ(box->isChecked(), wasChecked);
        // The gesture is over: the mouse moves on without the control.
        sendMouse(control, QEvent::MouseMove, screenPoint(control, {2, 2}) + QPoint(50, 50), Qt::NoButton,
                  Qt::NoButton);
        EXPECT_EQ(control->geometry(), before.translated(c.delta));
    }
}

// Dragging far past the canvas is clamped by the pressed spot, not by the control's own corner.
TEST_F(GestureTest, ControlStaysWithinTheMouseReachOfItsCanvas) {
    ShownForm shown(editor, 4);
    QWidget* z1 = shown["z1"];
    const QRect before = z1->geometry();
    // The mouse leaves the cheque panel far to the left and above; the spot pressed stops at its
    // corner, so the control stays reachable.
    drag(z1, Qt::ControlModifier, {10, 5}, {-500, -400});
    // Press {10, 5} is held at the canvas origin, so the top-left ends at 0 - 10, 0 - 5 = (-10,
    // -5).
    EXPECT_EQ(z1->pos(), QPoint(-10, -5));
    EXPECT_EQ(z1->size(), before.size());
}

struct ResizeCase {
    const char* name;
    QPoint press; // spot pressed, relative to the control
    QPoint delta;
    // Not a real rectangle: x and y are added to the left and top, width and height to the size.
    QRect expected; // relative change: dx of left, dy of top, dw, dh
};

TEST_F(GestureTest, ShiftDragMovesTheNearestEdgesAndKeepsTheOpposite) {
    const ResizeCase cases[] = {
        {"e5", {150, 11}, {30, 9}, {0, 0, 30, 0}},           // right third, middle: right edge only
        {"e5", {5, 11}, {-20, 9}, {-20, 0, 20, 0}},          // left edge only
        {"m3", {370, 50}, {-50, 20}, {0, 0, -50, 20}},       // bottom-right corner
        {"m3", {5, 5}, {40, 10}, {40, 10, -40, -10}},        // top-left corner
        {"m3", {190, 5}, {99, -30}, {0, -30, 0, 30}},        // top edge only
        {"m3", {-1, -1}, {25, 35}, {0, 0, 25, 35}},          // the very middle: bottom-right corner
        {"e9", {330, 11}, {-400, 0}, {0, 0, 8 - 339, 0}},    // never narrower than 8 pixels
        {"e9", {3, 11}, {400, 0}, {339 - 8, 0, 8 - 339, 0}}, // the right edge stays put
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.press.x()) + "," +
                     std::to_string(c.press.y()));
        ShownForm shown(editor, 1);
        QWidget* control = shown[c.name];
        const QRect before = control->geometry();
        // {-1, -1} marks the control's centre, which each control computes from its own rect.
        const QPoint press = c.press == QPoint(-1, -1) ? control->rect().center() : c.press;
        drag(control, Qt::ShiftModifier, press, c.delta);
        // The expected geometry is the starting one plus the case's deltas, so the cases do not
        // depend on where each control sits.
        const QRect want(before.left() + c.expected.x(), before.top() + c.expected.y(),
                         before.width() + c.expected.width(), before.height() + c.expected.height());
        EXPECT_EQ(control->geometry(), want);
        EXPECT_TRUE(control->hasFocus());
    }
}

TEST_F(GestureTest, CtrlShiftMovesThenResizesUntilTheNextClick) {
    ShownForm shown(editor, 1);
    QWidget* m3 = shown["m3"];
    const QRect before = m3->geometry();
    // Pressed near the bottom-right corner, carried 20 to the right and 10 down.
    const QPoint press = screenPoint(m3, {370, 50});
    sendMouse(m3, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton,
              Qt::ControlModifier | Qt::ShiftModifier);
    // While the button is held the gesture moves: the control follows the mouse by (20, 10).
    sendMouse(m3, QEvent::MouseMove, press + QPoint(20, 10), Qt::NoButton, Qt::LeftButton);
    sendMouse(m3, QEvent::MouseButtonRelease, press + QPoint(20, 10), Qt::LeftButton, Qt::NoButton);
    const QRect moved = before.translated(20, 10);
    EXPECT_EQ(m3->geometry(), moved);
    // Now the corner follows the mouse without a button held...
    sendMouse(m3, QEvent::MouseMove, press + QPoint(-10, 30), Qt::NoButton, Qt::NoButton);
    // After the release the move is finished and the bottom-right corner tracks the mouse.
    // Measured from the release point press+(20, 10), the move to press+(-10, 30) is (-30, 20), so
    // the size changes by (-30, 20) while the top-left stays fixed.
    EXPECT_EQ(m3->geometry(), QRect(moved.topLeft(), moved.size() + QSize(-30, 20)));
    // ... until a click ends it; after that the mouse goes its own way.
    sendMouse(m3, QEvent::MouseButtonPress, press + QPoint(-20, 30), Qt::LeftButton, Qt::LeftButton);
    sendMouse(m3, QEvent::MouseButtonRelease, press + QPoint(-20, 30), Qt::LeftButton, Qt::NoButton);
    // The click at press+(-20, 30) is (-40, 20) from the release point. It both sets the final
    // size and ends the resize.
    const QRect done(moved.topLeft(), moved.size() + QSize(-40, 20));
    EXPECT_EQ(m3->geometry(), done);
    sendMouse(m3, QEvent::MouseMove, press + QPoint(-60, 0), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(m3->geometry(), done);
}

TEST_F(GestureTest, EscPutsTheControlBackAndEndsTheGesture) {
    ShownForm shown(editor, 1);
    for (auto mods : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
                      Qt::ControlModifier | Qt::ShiftModifier}) {
        // Cast to int so the trace shows which modifier combination failed.
        SCOPED_TRACE(int(mods));
        QWidget* m5 = shown["m5"];
        const QRect before = m5->geometry();
        const QPoint press = screenPoint(m5, {280, 30});
        sendMouse(m5, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton, mods);
        sendMouse(m5, QEvent::MouseMove, press + QPoint(15, 25), Qt::NoButton, Qt::LeftButton);
        // Ctrl+Shift only starts resizing after the button is released, so this case needs a
        // release and an unbuttoned move to reach its second phase.
        if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) { // into the resize after the move
            sendMouse(m5, QEvent::MouseButtonRelease, press + QPoint(15, 25), Qt::LeftButton, Qt::NoButton);
            sendMouse(m5, QEvent::MouseMove, press + QPoint(40, 40), Qt::NoButton, Qt::NoButton);
        }
        // Guards against a gesture that changed nothing, which would make the Esc check below pass
        // trivially.
        ASSERT_NE(m5->geometry(), before);
        QTest::keyClick(m5, Qt::Key_Escape);
        EXPECT_EQ(m5->geometry(), before);
        // A buttoned move and a release after Esc must not restart the gesture or apply what is
        // left of it.
        sendMouse(m5, QEvent::MouseMove, press + QPoint(60, 60), Qt::NoButton, Qt::LeftButton);
        sendMouse(m5, QEvent::MouseButtonRelease, press + QPoint(60, 60), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(m5->geometry(), before);
    }
}

// A check box (c3) and the marker (hl) can only be moved; Shift-drags and double-clicks leave
// their size and font alone.
TEST_F(GestureTest, CheckBoxesAndTheMarkerIgnoreShiftAndDoubleClicks) {
    ShownForm decl(editor, 1), cheque(editor, 4);
    for (QWidget* control : {decl["c3"], cheque["hl"]}) {
        SCOPED_TRACE(control->objectName().toStdString());
        const QRect before = control->geometry();
        const QFont font = control->font();
        drag(control, Qt::ShiftModifier, {8, 8}, {30, 30});
        QTest::mouseDClick(control, Qt::LeftButton);
        QTest::mouseRelease(control, Qt::LeftButton);
        EXPECT_EQ(control->geometry(), before);
        EXPECT_EQ(control->font(), font);
    }
    EXPECT_TRUE(prompter.fontRequests.isEmpty());
}

TEST_F(GestureTest, ControlsOutsideLayoutEditingKeepTheirPlace) {
    ShownForm permit(editor, 2), cheque(editor, 4);
    QList<QWidget*> others{permit["b14"],
                           permit["b15"],
                           permit["b16"],
                           permit.form->picture(),
                           cheque.form->englishRadio(),
                           Controls::crossingCheck(*cheque.form)};
    for (QWidget* w : others) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QRect before = w->geometry();
        drag(w, Qt::ControlModifier, {5, 5}, {40, 30});
        drag(w, Qt::ShiftModifier | Qt::ControlModifier, {5, 5}, {40, 30});
        // The double-click goes to mouseTarget(w) rather than to w itself.
        QTest::mouseDClick(mouseTarget(w), Qt::LeftButton);
        QTest::mouseRelease(mouseTarget(w), Qt::LeftButton);
        EXPECT_EQ(w->geometry(), before);
    }
    EXPECT_TRUE(prompter.fontRequests.isEmpty()); // not even the permit picture asks for a font
}

// Without modifiers the editor leaves the event to the widget: the line edit takes focus and its
// text is selected, and the control does not move.
TEST_F(GestureTest, PlainPressIsTheOrdinaryOne) {
    ShownForm shown(editor, 1);
    auto* e8 = qobject_cast<QLineEdit*>(shown["e8"]);
    e8->setText(QStringLiteral("ABCDEFGH"));
    const QRect before = e8->geometry();
    drag(e8, Qt::NoModifier, {2, 11}, {120, 0});
    EXPECT_EQ(e8->geometry(), before);
    EXPECT_TRUE(e8->hasFocus());
    EXPECT_EQ(e8->selectedText(), QStringLiteral("ABCDEFGH")); // a drag selects, as it always does
}

} // namespace
