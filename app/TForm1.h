#pragma once

#include "app/RecordSetOwner.h"

#include <QHash>
#include <QMainWindow>
#include <QVector>
#include <functional>
#include <memory>

class DocumentKind;
class LayoutEditor;
class PrintOutput;
class RecordSet;
class TemplateStore;
class StoreWatch;
class TloginForm;
class TepassForm;
class QTabWidget;
class QToolBar;

// The main window (unit fpmain): the toolbar, the page control pgc with the seven tabs and the
// status bar. Its creation opens the database; its first show loads the first template, runs the
// login, sets the cheque date and assigns the four template names; every activation opens the
// record sets that are closed.
class TForm1 : public QMainWindow, public RecordSetOwner {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The first show's handlers, in order. False when the user left the login with 退出: the
    // program then ends and the main window is never used. Runs once; showing the window runs it
    // if nobody did before.
    bool firstShow();
    // Opens jk1qry..jk4qry in this order; a set that is open is left as it is.
    void FormActivate();

    // Tests replace the login dialog with their own answer.
    void setLoginRunner(std::function<bool()> runner) { m_loginRunner = std::move(runner); }

    DocumentKind* kind(int number) const { return m_kinds.value(number - 1); }
    RecordSet* q7() const { return m_q7; }
    RecordSet* userqry() const { return m_userqry; }
    QTabWidget* pages() const { return m_pgc; }
    TloginForm* loginForm() const { return m_login; }
    TepassForm* passForm() const { return m_epass; }
    // Where every kind's print run goes; tests redirect it to a PDF file.
    PrintOutput& printOutput() const { return *m_printOutput; }
    LayoutEditor* layoutEditor() const { return m_layoutEditor; }
    bool exiting() const { return m_exiting; }
    // The check of a large store, after the start.
    StoreWatch* storeWatch() const { return m_storeWatch; }

    void yhClick();  // 用户管理
    void hlpClick(); // 帮助
    void bkClick();  // 数据备份

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // For a restore only (RestoreRun): every kind's set, the accounts and the templates.
    bool postPendingEdits() override;
    void closeRecordSets() override;
    void reloadAfterRestore() override;

    void openDatabase();
    void runDailyBackup();
    void buildToolbar();
    void buildPages();
    void pageShown(int index);
    void showPage(int index);
    bool askToSaveChanges();

    QToolBar* m_toolbar = nullptr;
    QTabWidget* m_pgc = nullptr;
    QWidget* m_shownPage = nullptr; // the tab in front, until another comes
    RecordSet* m_q7 = nullptr;
    RecordSet* m_userqry = nullptr;
    // A member, not a child: it goes before the forms it serves, whose widgets are children.
    std::unique_ptr<TemplateStore> m_templates;
    LayoutEditor* m_layoutEditor = nullptr;
    std::unique_ptr<PrintOutput> m_printOutput;
    QVector<DocumentKind*> m_kinds;
    TloginForm* m_login = nullptr;
    TepassForm* m_epass = nullptr;
    std::function<bool()> m_loginRunner;
    bool m_firstShown = false;
    bool m_exiting = false;
    StoreWatch* m_storeWatch = nullptr;
    QHash<QString, QString> m_activationFailures; // table -> the failure reported for it
};
