#pragma once

#include <QCheckBox>

// A check box field control: checked when its column holds a true value (1, true, "True").
class FieldCheck : public QCheckBox {
    Q_OBJECT
public:
    explicit FieldCheck(QWidget* parent = nullptr);

signals:
    // Emitted when the user starts to click the box (mouse press or space bar), before its
    // state changes, so that the data source can start the edit first.
    void aboutToUserEdit();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
