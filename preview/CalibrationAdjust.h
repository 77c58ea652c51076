#pragma once

#include <QDialog>

class KindForm;
class QSpinBox;

// "按校准结果调整…": asks how many whole millimetres the texts must move right and down (negative
// for left and up), as read off the calibration sheet, and adds them to the form's offset boxes,
// which write the offset file as every change of those boxes does.
class CalibrationAdjust : public QDialog {
    Q_OBJECT
public:
    explicit CalibrationAdjust(QWidget* parent = nullptr);

    QSpinBox* rightBox() const { return m_right; }
    QSpinBox* downBox() const { return m_down; }

    // Adds `right` and `down` millimetres to the offsets of `form`. An offset box that holds no
    // whole number is an AppError; an empty one counts as 0.
    static void apply(KindForm& form, int right, int down);

private:
    QSpinBox* m_right;
    QSpinBox* m_down;
};
