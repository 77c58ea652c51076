#pragma once

#include <QWidget>

class FieldEdit;
class QCheckBox;
class RecordSet;

// The password box of the account dialog with its check box "无密码". The box never shows what is
// stored: the column holds a hash. Typing into it starts the edit of the account, as in the other
// boxes; just before the account is written, a typed text (without its blanks at either end)
// becomes the new hash, an empty box keeps the stored value (a new account's stays Null), and a
// checked "无密码" stores Null, so that the account opens with an empty box.
class PasswordField : public QWidget {
    Q_OBJECT
public:
    PasswordField(RecordSet* userqry, QWidget* parent = nullptr);

    FieldEdit* box() const { return m_box; }
    QCheckBox* noPassword() const { return m_none; }

private:
    // Another account, a new one, or the end of an edit: the box starts empty again.
    void reset();
    void startEdit();
    // Hands what the user chose to the row about to be written.
    void store();

    RecordSet* m_set;
    FieldEdit* m_box;
    QCheckBox* m_none;
};
