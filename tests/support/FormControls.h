#pragma once

#include "kinds/KindForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVector>

// The controls of a form tab that only a user touches, found as the program names them (their
// objectNames), for tests that type and click as a user does. The program reads these through
// the form's values (settings(), page()), never through the controls.
namespace Controls {

template <typename T> T* named(const KindForm& form, const QString& name) {
    return form.findChild<T*>(name);
}

inline QLineEdit* hxEdit(const KindForm& f) {
    return named<QLineEdit>(f, f.def().hxEdit);
}
inline QLineEdit* zxEdit(const KindForm& f) {
    return named<QLineEdit>(f, f.def().zxEdit);
}
// Captioned 横向.
inline QRadioButton* portraitRadio(const KindForm& f) {
    return named<QRadioButton>(f, f.def().hxRadio);
}
// Captioned 纵向.
inline QRadioButton* landscapeRadio(const KindForm& f) {
    return named<QRadioButton>(f, f.def().zxRadio);
}
inline QPushButton* printButton(const KindForm& f) {
    return named<QPushButton>(f, f.def().printButton);
}
inline QPushButton* previewButton(const KindForm& f) {
    return named<QPushButton>(f, f.def().previewButton);
}
inline QPushButton* pictureButton(const KindForm& f) {
    return named<QPushButton>(f, f.def().pictureButton);
}
inline QLineEdit* picturePathEdit(const KindForm& f) {
    return named<QLineEdit>(f, f.def().picturePathEdit);
}
inline QLineEdit* templateNameEdit(const KindForm& f) {
    return named<QLineEdit>(f, f.def().templateNameEdit);
}
inline QLabel* numberLabel(const KindForm& f) {
    return named<QLabel>(f, f.def().toolPanel + QStringLiteral("Number"));
}
// The widget the picture and the field controls are children of.
inline QWidget* canvas(const KindForm& f) {
    return named<QWidget>(f, f.def().scrollable ? f.def().canvas + QStringLiteral("Canvas") : f.def().canvas);
}
// The field controls in tab order.
inline QVector<QWidget*> fieldsInTabOrder(const KindForm& f) {
    QVector<QWidget*> out;
    for (const Catalogue::FieldDef& d : f.def().fields)
        if (QWidget* w = f.field(d.name))
            out.append(w);
    return out;
}
// The edits the print places before the check boxes, never shown.
inline QLineEdit* hiddenEdit(const KindForm& f, const QString& name) {
    for (const Catalogue::HiddenEditDef& h : f.def().hiddenEdits)
        if (h.name == name)
            return named<QLineEdit>(f, name);
    return nullptr;
}
// The cheque's 打印划线 and 不打印存根 boxes and its crossing marker; nullptr on the other kinds.
inline QCheckBox* crossingCheck(const KindForm& f) {
    return named<QCheckBox>(f, QStringLiteral("dyhl"));
}
inline QCheckBox* noStubCheck(const KindForm& f) {
    return named<QCheckBox>(f, QStringLiteral("dycg"));
}
inline QLineEdit* marker(const KindForm& f) {
    return named<QLineEdit>(f, QStringLiteral("hl"));
}

} // namespace Controls
