#include "FieldCheck.h"

#include <QKeyEvent>
#include <QMouseEvent>

FieldCheck::FieldCheck(QWidget* parent) : QCheckBox(parent) {}

// The edit starts on the press, before the button's own click handling begins, so that a
// failure to start it leaves the box untouched.
void FieldCheck::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && hitButton(e->position().toPoint()))
        emit aboutToUserEdit();
    QCheckBox::mousePressEvent(e);
}

void FieldCheck::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat())
        emit aboutToUserEdit();
    QCheckBox::keyPressEvent(e);
}
