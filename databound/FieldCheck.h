#pragma once

#include "databound/BoundField.h"

#include <QCheckBox>

// A check box field control: checked when its column holds a true value (1, true, "True").
class FieldCheck : public QCheckBox, public BoundField {
    Q_OBJECT
public:
    explicit FieldCheck(QWidget* parent = nullptr);

    // The column takes 1 or 0; the user's edit is a click.
    QWidget* widget() override { return this; }
    QVariant value() const override { return isChecked() ? 1 : 0; }
    void showValue(const QVariant& value) override;
    int caret() const override { return 0; }
    void restoreValue(const QVariant& value, int caret) override;
    void listen(QObject* context, const Listener& listener) override;

signals:
    // Emitted when the user starts to click the box (mouse press or space bar), before its
    // state changes, so that the data source can start the edit first.
    void aboutToUserEdit();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
