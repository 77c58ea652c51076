#pragma once

#include <QDialog>

#include "page/TemplateSettings.h"

class QSpinBox;

// "按校准结果调整…": asks how many whole millimetres the texts must move right and down (negative
// for left and up), as read off the calibration sheet; the form's settings with them added are
// shown on the form, whose offset boxes write the offset file as every change of them does.
class CalibrationAdjust : public QDialog {
    Q_OBJECT
public:
    explicit CalibrationAdjust(QWidget* parent = nullptr);

    QSpinBox* rightBox() const { return m_right; }
    QSpinBox* downBox() const { return m_down; }

    // `settings` with `right` and `down` millimetres added to its offsets; an offset not moved
    // keeps its text. An offset that is no whole number is an AppError; an empty one counts as 0.
    static TemplateSettings adjusted(const TemplateSettings& settings, int right, int down);

private:
    QSpinBox* m_right;
    QSpinBox* m_down;
};
