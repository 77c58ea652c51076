#include "app/TForm1.h"

#include "app/Application.h"
#include "app/BackupDialog.h"
#include "app/BackupProgress.h"
#include "app/DocumentKind.h"
#include "app/HelpDocument.h"
#include "app/IndexProgress.h"
#include "app/RestoreRun.h"
#include "app/StoreWatch.h"
#include "app/TemplateQuestion.h"
#include "backup/BackupMaker.h"
#include "backup/DailyBackup.h"
#include "catalogue/Catalogue.h"
#include "common/AppError.h"
#include "common/AppTitle.h"
#include "common/Fonts.h"
#include "common/Prompter.h"
#include "common/Version.h"
#include "data/RecordSet.h"
#include "kinds/KindForm.h"
#include "kinds/LayoutEditor.h"
#include "kinds/ListTab.h"
#include "kinds/TemplateStore.h"
#include "printing/PrintOutput.h"
#include "sql/Schema.h"
#include "store/Database.h"
#include "store/StoreDamaged.h"
#include "users/TepassForm.h"
#include "users/TloginForm.h"

#include <QCloseEvent>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <utility>

namespace {
// The start-up runs from the program's entry, before the event loop, where the application
// object cannot catch a failure: a handler that fails there (a database that could not be opened)
// is reported as the application object reports every failure, is abandoned, and the start goes
// on.
template <typename Handler> void runReportingErrors(Handler&& handler) {
    try {
        handler();
    } catch (const AppError& e) {
        Application::report(e);
    }
}
} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), m_printOutput(std::make_unique<PrintOutput>()) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(AppTitle::mainWindow() + QStringLiteral("  ") + AppTitle::contact());
    setFont(Fonts::formFont());

    m_storeWatch = new StoreWatch(this);
    openDatabase();

    // On a server store the template rows are this PC's own, in a file beside the program.
    m_q7 = new RecordSet(QStringLiteral("q7"), this, Database::templateConnection());
    m_q7->setBaseTable(QStringLiteral("djmc"), QStringLiteral("单据名称"));
    m_userqry = new RecordSet(QStringLiteral("userqry"), this);
    // In the order the accounts were made, on every store: a server lists a changed row last.
    m_userqry->setSql(QStringLiteral("select * from usertable order by 编号"));
    m_userqry->setBaseTable(QStringLiteral("usertable"), Schema::keyColumn());
    m_templates = std::make_unique<TemplateStore>(m_q7, &Application::report);
    // One editor for the four forms: the font dialog starts from the font last confirmed in any.
    m_layoutEditor = new LayoutEditor(this);

    buildToolbar();
    buildPages();

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("RzStatusBar1"));
    auto* maker = new QLabel(
        QStringLiteral("<a href=\"#\">%1</a>　　%2").arg(AppTitle::maker(), AppTitle::contact()), status);
    maker->setTextFormat(Qt::RichText);
    status->addWidget(maker);
    setStatusBar(status);

    // The two dialogs are created once and reused for the life of the program.
    m_login = new TloginForm(m_userqry, this);
    m_epass = new TepassForm(m_userqry, this);
}

TForm1::~TForm1() = default;

void TForm1::openDatabase() {
    // Without a database the program still starts; every later database operation then reports
    // its own error.
    try {
        IndexProgress progress(this);
        Database::open(progress.callback());
    } catch (const StoreDamaged& e) {
        RestoreRun::offerAfterDamage(e);
    } catch (const AppError& e) {
        Application::report(e);
    }
    m_storeWatch->startIfNeeded();
    if (!Database::isServer()) {
        try {
            BackupMaker::removeLeftovers();
        } catch (const AppError&) {
            // Parts that cannot be removed now are removed with the next backup.
        }
    }
    // The server's administrator keeps the backups of a server store.
    if (Database::isOpen() && !Database::isServer())
        runDailyBackup();
}

void TForm1::runDailyBackup() {
    // A backup that fails is said once and changes nothing: the store stays open and in use.
    try {
        BackupProgress progress(QStringLiteral("正在备份今天的数据…"), nullptr);
        DailyBackup::runIfDue(progress.callback());
    } catch (const AppError& e) {
        Application::report(AppError(QStringLiteral("今天的自动备份没有完成：\n%1").arg(e.text())));
    }
}

void TForm1::buildToolbar() {
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("RzToolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setFixedHeight(53);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    auto addButton = [this](const char* name, const char* caption, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(m_toolbar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(caption));
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        m_toolbar->addWidget(b);
        return b;
    };
    connect(addButton("yh", "用户管理", QStyle::SP_DirHomeIcon), &QToolButton::clicked, this,
            &TForm1::yhClick);
    QToolButton* help = addButton("hlp", "帮助", QStyle::SP_DialogHelpButton);
    help->setToolTip(QStringLiteral("打开帮助文档（版本 %1）").arg(Version::text()));
    connect(help, &QToolButton::clicked, this, &TForm1::hlpClick);
    // An icon drawn at the toolbar's size, as the other three are (the drive icon is only small).
    connect(addButton("bk", "数据备份", QStyle::SP_DialogSaveButton), &QToolButton::clicked, this,
            &TForm1::bkClick);
    connect(addButton("tc", "退出", QStyle::SP_DialogCloseButton), &QToolButton::clicked, this,
            &QWidget::close);

    m_toolbar->addSeparator();
    auto* contact = new QLabel(AppTitle::maker() + QLatin1Char('\n') + AppTitle::contact(), m_toolbar);
    contact->setObjectName(QStringLiteral("contact"));
    contact->setContentsMargins(12, 0, 24, 0);
    m_toolbar->addWidget(contact);

    auto* hint = new QLabel(m_toolbar);
    hint->setObjectName(QStringLiteral("Label8"));
    hint->setText(QStringLiteral("设置：1.按住 Ctrl  调整打印位置；\n"
                                 "      2.按住 Shift 调整宽度和高度；\n"
                                 "      3.双击设置字体，大小。"));
    hint->setFont(Fonts::formFont(Fonts::kHintPx));
    hint->setStyleSheet(QStringLiteral("color: red;"));
    m_toolbar->addWidget(hint);
}

void TForm1::buildPages() {
    m_pgc = new QTabWidget(this);
    m_pgc->setObjectName(QStringLiteral("pgc"));
    setCentralWidget(m_pgc);
    for (const auto& def : Catalogue::kinds()) {
        auto* kind = new DocumentKind(def, *m_templates, *m_layoutEditor, *m_printOutput, this);
        m_kinds.append(kind);
        m_pgc->addTab(kind->form(), def.formCaption);
        if (kind->listTab())
            m_pgc->addTab(kind->listTab(), def.listCaption);
        // Long enough to be read after a glance at the paper coming out.
        connect(kind, &DocumentKind::statusMessage, this,
                [this](const QString& text) { statusBar()->showMessage(text, 30000); });
    }
    m_shownPage = m_pgc->currentWidget();
    connect(m_pgc, &QTabWidget::currentChanged, this, &TForm1::pageShown);
}

void TForm1::pageShown(int index) {
    QWidget* left = std::exchange(m_shownPage, m_pgc->widget(index));
    if (!m_firstShown) // before that, the first tab's show runs in its place in firstShow()
        return;
    for (DocumentKind* kind : m_kinds)
        if (kind->form() == left)
            TemplateQuestion::askOnLeaving(*kind);
    showPage(index);
}

void TForm1::showPage(int index) {
    for (DocumentKind* kind : m_kinds)
        if (m_pgc->widget(index) == kind->form())
            kind->formTabShown();
}

bool TForm1::firstShow() {
    if (m_firstShown)
        return !m_exiting;
    m_firstShown = true;
    // The active tab comes into view first: the declaration's template loads before the login.
    runReportingErrors([this] { showPage(m_pgc->currentIndex()); });

    const bool loggedIn = m_loginRunner ? m_loginRunner() : m_login->exec() == QDialog::Accepted;
    if (!loggedIn) {
        m_exiting = true;
        return false;
    }
    runReportingErrors([this] {
        // Today is where the picker starts; the date field stays as the cheque has it.
        for (DocumentKind* kind : m_kinds)
            if (QDateEdit* szd = kind->form()->datePicker()) {
                const QSignalBlocker quiet(szd);
                szd->setDate(QDate::currentDate());
            }
        for (DocumentKind* kind : m_kinds)
            kind->assignTemplateName();
        // The cursor waits in the first field of the tab in front.
        for (DocumentKind* kind : m_kinds)
            if (kind->form() == m_pgc->currentWidget())
                kind->form()->focusField();
    });
    return true;
}

void TForm1::FormActivate() {
    if (m_exiting)
        return;
    // Each kind opens on its own: a table missing from a damaged or foreign store leaves the
    // others working. Closing the error box activates the window again, so a failure is reported
    // once, not on every activation, or the box would come back for ever.
    QStringList reasons;                // new failures, each reason once, in the order of the kinds
    QHash<QString, QStringList> tables; // reason -> the tables it stopped
    for (DocumentKind* kind : m_kinds) {
        const QString table = kind->def().table;
        try {
            kind->openRecords();
            m_activationFailures.remove(table);
        } catch (const AppError& e) {
            if (m_activationFailures.value(table) == e.text())
                continue;
            m_activationFailures.insert(table, e.text());
            if (!reasons.contains(e.text()))
                reasons << e.text();
            tables[e.text()] << QStringLiteral("“%1”").arg(table);
        }
    }
    if (reasons.isEmpty())
        return;
    QStringList lines;
    for (const QString& reason : reasons)
        lines
            << QStringLiteral("无法打开记录表%1：%2").arg(tables[reason].join(QStringLiteral("、")), reason);
    throw AppError(lines.join(QLatin1Char('\n')));
}

void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!m_firstShown && !firstShow())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TForm1::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

bool TForm1::askToSaveChanges() {
    QVector<DocumentKind*> changed;
    for (DocumentKind* kind : m_kinds)
        if (kind->query()->isOpen() && kind->query()->isModified())
            changed.append(kind);
    if (changed.isEmpty())
        return true;
    const auto answer = Prompter::current().ask({QStringLiteral("提示信息"),
                                                 QStringLiteral("当前单据有未保存的修改，是否保存？"),
                                                 Prompter::Icon::Question, Prompter::Buttons::YesNoCancel});
    if (answer == Prompter::Answer::Cancel)
        return false;
    if (answer == Prompter::Answer::Yes) {
        try {
            for (DocumentKind* kind : changed)
                kind->query()->UpdateBatch();
        } catch (const AppError& e) {
            // A document the store refused stays open in the window, ready to be saved again or,
            // after a conflict with another copy, re-read.
            Application::report(e);
            return false;
        }
    }
    return true;
}

void TForm1::closeEvent(QCloseEvent* e) {
    // The documents first, then the forms' layouts and print positions; Cancel in either keeps
    // the program open.
    if (!m_exiting && !(askToSaveChanges() && TemplateQuestion::askBeforeClosing(m_kinds))) {
        e->ignore();
        return;
    }
    m_exiting = true;
    for (DocumentKind* kind : m_kinds)
        kind->query()->close();
    e->accept();
}

void TForm1::yhClick() {
    m_epass->exec();
    // Closing a dialog makes the main window active again; the activation runs here as well so
    // that it does not depend on the window system.
    FormActivate();
}

void TForm1::hlpClick() {
    HelpDocument::open();
}

void TForm1::bkClick() {
    // The local store only; the server store's dialog says who keeps its backups.
    BackupDialog dialog(
        Database::isServer(), [this](const Backup& backup) { return RestoreRun(*this, this).run(backup); },
        this);
    dialog.exec();
    FormActivate();
}

bool TForm1::postPendingEdits() {
    QList<RecordSet*> sets;
    for (DocumentKind* kind : m_kinds)
        sets << kind->query();
    sets << m_userqry << m_q7;
    try {
        for (RecordSet* set : sets)
            if (set->isOpen() && set->isModified())
                set->UpdateBatch();
    } catch (const AppError& e) {
        Application::report(e);
        return false;
    }
    return true;
}

void TForm1::closeRecordSets() {
    for (DocumentKind* kind : m_kinds)
        kind->query()->close();
    m_q7->close();
    m_userqry->close();
}

void TForm1::reloadAfterRestore() {
    m_activationFailures.clear();
    m_storeWatch->startIfNeeded();
    runReportingErrors([this] { m_userqry->open(); });
    for (DocumentKind* kind : m_kinds)
        runReportingErrors([this, kind] { m_templates->LoadTemplate(*kind->form()); });
    runReportingErrors([this] { FormActivate(); });
    runReportingErrors([this] { showPage(m_pgc->currentIndex()); });
}
