#pragma once

#include "FormControls.h"
#include "catalogue/Catalogue.h"
#include "kinds/KindForm.h"
#include "kinds/LayoutEditor.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <memory>

// One form tab of a kind, shown in a window of its own and handed to the layout editor, as the
// main window does with its four tabs (one editor for all of them).
struct ShownForm {
    ShownForm(LayoutEditor& editor, int kind, QSize size = {1000, 700})
        : form(std::make_unique<KindForm>(Catalogue::kind(kind))) {
        Controls::templateNameEdit(*form)->setText(Catalogue::kind(kind).templateName);
        form->resize(size);
        form->show();
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form.get());
        editor.attach(*form);
    }
    QWidget* operator[](const QString& name) const { return form->field(name); }
    std::unique_ptr<KindForm> form;
};

// Where the mouse of a control arrives: a memo's viewport, every other control itself.
inline QWidget* mouseTarget(QWidget* control) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
        return area->viewport();
    return control;
}

// The screen point of a spot of a control.
inline QPoint screenPoint(QWidget* control, QPoint local) {
    return control->mapToGlobal(local);
}

// Sends a mouse event at a screen point to the widget the mouse of `control` arrives on.
inline void sendMouse(QWidget* control, QEvent::Type type, QPoint global, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = mouseTarget(control);
    QMouseEvent e(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, buttons, mods);
    QApplication::sendEvent(target, &e);
}

// Presses `button` with `mods` at `local` of the control, moves the mouse by `delta` in a few steps
// with the button held, and releases it there: Qt Test's mouse, as a user's hand would.
inline void drag(QWidget* control, Qt::KeyboardModifiers mods, QPoint local, QPoint delta,
                 Qt::MouseButton button = Qt::LeftButton) {
    QWidget* target = mouseTarget(control);
    const QPoint start = screenPoint(control, local);
    QTest::mousePress(target, button, mods, target->mapFromGlobal(start));
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(target, target->mapFromGlobal(start + delta * step / 4));
    QTest::mouseRelease(target, button, mods, target->mapFromGlobal(start + delta));
}
