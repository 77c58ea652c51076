#pragma once

#include <QDialog>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class RecordSet;

// The login dialog (unit login): the user picks a name from the accounts of userqry and types
// its password. Accepted on a correct password; rejected by 退出 and by every close request of
// the window system (there is no close box), after which the program ends.
class TloginForm : public QDialog {
    Q_OBJECT
public:
    // `userqry` is the shared account set ("select * from usertable"); it is opened when the
    // dialog is shown and stays open.
    explicit TloginForm(RecordSet* userqry, QWidget* parent = nullptr);

    // The password rule: a stored Null accepts only an empty box, as typed; otherwise the typed
    // text loses its leading and trailing blanks and control characters and must then be the
    // password the stored hash was made of, letter case included.
    static bool passwordMatches(const QVariant& stored, const QString& typed);

    QComboBox* userList() const { return m_uid; }
    QLineEdit* passwordBox() const { return m_upass; }
    QPushButton* loginButton() const { return m_login; }
    QPushButton* exitButton() const { return m_exit; }

public slots:
    void loginClick(); // 登录
    void exitClick();  // 退出

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void fillUserList();
    void userChosen(int index);

    RecordSet* m_set;
    QComboBox* m_uid = nullptr;
    QLineEdit* m_upass = nullptr;
    QPushButton* m_login = nullptr;
    QPushButton* m_exit = nullptr;
    QStatusBar* m_status = nullptr;
    bool m_filling = false;
};
