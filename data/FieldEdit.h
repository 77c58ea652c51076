#pragma once

#include <QLineEdit>

// A one-line field control of a form, bound to a column through a DataSource.
class FieldEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FieldEdit(QWidget* parent = nullptr);
};
