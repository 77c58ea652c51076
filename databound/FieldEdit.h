#pragma once

#include <QLineEdit>

// A one-line field control of a form, bound to a column through a DataSource.
class FieldEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FieldEdit(QWidget* parent = nullptr);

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
