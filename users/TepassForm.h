#pragma once

#include <QDialog>

class DataSource;
class FieldEdit;
class PasswordField;
class QPushButton;
class QStatusBar;
class QTableView;
class RecordSet;
class UserGridModel;

// The user administration dialog (unit epass): add, change, save and delete the accounts of
// userqry. Its three boxes show the current account; its grid lists all of them and choosing a
// row there makes it current. A change typed but not saved stays pending in userqry when the
// dialog closes.
class TepassForm : public QDialog {
    Q_OBJECT
public:
    // `userqry` is the shared account set; the dialog binds its boxes to it through its own
    // data source "userdst".
    explicit TepassForm(RecordSet* userqry, QWidget* parent = nullptr);

    DataSource* dataSource() const { return m_dst; }
    QTableView* grid() const { return m_grid; }
    PasswordField* passwordField() const { return m_pass; }

public slots:
    void addClick();    // &A增加
    void editClick();   // &E修改
    void saveClick();   // &S保存
    void deleteClick(); // &D删除
    void closeClick();  // &X关闭

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPushButton* addButton(const QString& text, const QString& name, void (TepassForm::*slot)());
    bool isLastAccount() const;
    void gridRowChosen(int row);
    void selectCurrentRow();

    RecordSet* m_set;
    DataSource* m_dst;
    FieldEdit* m_uedit = nullptr;
    PasswordField* m_pass = nullptr;
    FieldEdit* m_zwedit = nullptr;
    QTableView* m_grid = nullptr;
    UserGridModel* m_model = nullptr;
    QStatusBar* m_status = nullptr;
    QWidget* m_buttonBar = nullptr;
    bool m_syncing = false;
};
