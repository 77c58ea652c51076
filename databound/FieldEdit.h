#pragma once

#include "databound/BoundField.h"

#include <QLineEdit>

// A one-line field control of a form, bound to a column through a DataSource.
class FieldEdit : public QLineEdit, public BoundField {
    Q_OBJECT
public:
    explicit FieldEdit(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    QVariant value() const override { return text(); }
    void showValue(const QVariant& value) override;
    int caret() const override { return cursorPosition(); }
    void restoreValue(const QVariant& value, int caret) override;
    void listen(QObject* context, const Listener& listener) override;

signals:
    // Emitted before a key press, input-method text or drop may change the text, so that the
    // data source can start the edit first (the change then lands in the row being edited).
    void aboutToUserEdit();
    // Emitted after the user changed the text (not for text set by the program).
    void userEdited();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};
