#include "databound/FieldCheck.h"

#include "data/FieldValue.h"

#include <QKeyEvent>
#include <QMouseEvent>

FieldCheck::FieldCheck(QWidget* parent) : QCheckBox(parent) {}

void FieldCheck::showValue(const QVariant& value) {
    const bool on = FieldValue::isTrue(value);
    if (isChecked() != on)
        setChecked(on);
}

void FieldCheck::restoreValue(const QVariant& value, int) {
    setChecked(FieldValue::isTrue(value));
}

void FieldCheck::listen(QObject* context, const Listener& listener) {
    connect(this, &FieldCheck::aboutToUserEdit, context, listener.aboutToUserEdit);
    connect(this, &QAbstractButton::clicked, context, listener.userEdited);
    connect(this, &QAbstractButton::toggled, context, listener.changed);
}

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
