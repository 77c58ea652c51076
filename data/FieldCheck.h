#pragma once

#include <QCheckBox>

// A check box field control: checked when its column holds a true value (1, true, "True").
class FieldCheck : public QCheckBox {
    Q_OBJECT
public:
    explicit FieldCheck(QWidget* parent = nullptr);
};
