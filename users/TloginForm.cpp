#include "users/TloginForm.h"

#include "common/AppTitle.h"
#include "common/Fonts.h"
#include "common/Prompter.h"
#include "data/RecordSet.h"
#include "store/PasswordHash.h"
#include "users/LoginArtwork.h"
#include "users/WindowPlacement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
const QString kUserColumn = QStringLiteral("用户");
const QString kPasswordColumn = QStringLiteral("密码");

QLabel* editionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 128, 128));
    label->setPalette(pal);
    return label;
}
} // namespace

TloginForm::TloginForm(RecordSet* userqry, QWidget* parent) : QDialog(parent), m_set(userqry) {
    setObjectName(QStringLiteral("loginForm"));
    setWindowTitle(QStringLiteral("登录"));
    // A title bar only: no close box and no system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(Fonts::dialogFont());

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(LoginArtwork::logo(112));
    logo->setAlignment(Qt::AlignCenter);

    auto* v3 = editionLabel(QStringLiteral(" V3"), this);
    auto* pro = editionLabel(QStringLiteral("专业版"), this);

    m_uid = new QComboBox(this);
    m_uid->setObjectName(QStringLiteral("UID"));
    // A drop-down list: only names of accounts can be chosen; typing the first letters of a
    // name chooses it.
    m_uid->setEditable(false);
    m_uid->setMinimumWidth(170);

    m_upass = new QLineEdit(this);
    m_upass->setObjectName(QStringLiteral("upass"));
    m_upass->setEchoMode(QLineEdit::Password);
    m_upass->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

    m_login = new QPushButton(QStringLiteral("&L 登录"), this);
    m_login->setObjectName(QStringLiteral("loginbtn"));
    m_login->setDefault(true);
    m_exit = new QPushButton(QStringLiteral("&X 退出"), this);
    m_exit->setObjectName(QStringLiteral("exitbtn"));

    auto* edition = new QHBoxLayout;
    edition->addStretch(1);
    edition->addWidget(v3);
    edition->addWidget(pro);

    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(8);
    boxes->setVerticalSpacing(10);
    boxes->addWidget(new QLabel(QStringLiteral("用户ID:"), this), 0, 0);
    boxes->addWidget(m_uid, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("密  码："), this), 1, 0);
    boxes->addWidget(m_upass, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_login);
    buttons->addWidget(m_exit);

    auto* right = new QVBoxLayout;
    right->addLayout(edition);
    right->addSpacing(6);
    right->addLayout(boxes);
    right->addSpacing(10);
    right->addLayout(buttons);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(18, 64, 18, 30); // below the painted title band, above the waves
    body->setSpacing(18);
    body->addWidget(logo, 0, Qt::AlignTop);
    body->addLayout(right, 1);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    m_status->addWidget(new QLabel(AppTitle::maker(), m_status));
    m_status->addWidget(new QLabel(AppTitle::contact(), m_status));
    m_status->addWidget(new QLabel(QStringLiteral("用户ID请选择，初始密码为空!"), m_status), 1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addLayout(body, 1);
    root->addWidget(m_status);
    setFixedSize(480, 300);

    setTabOrder(m_login, m_exit);
    setTabOrder(m_exit, m_upass);
    setTabOrder(m_upass, m_uid);
    m_login->setFocus();

    connect(m_login, &QPushButton::clicked, this, &TloginForm::loginClick);
    connect(m_exit, &QPushButton::clicked, this, &TloginForm::exitClick);
    connect(m_uid, &QComboBox::currentIndexChanged, this, &TloginForm::userChosen);
}

bool TloginForm::passwordMatches(const QVariant& stored, const QString& typed) {
    return PasswordHash::matches(stored, typed);
}

void TloginForm::loginClick() {
    if (m_uid->currentText().isEmpty()) {
        Prompter::current().ask({QStringLiteral("信息"), QStringLiteral("请先选择用户ID!"),
                                 Prompter::Icon::Warning, Prompter::Buttons::Ok});
        return;
    }
    if (passwordMatches(m_set->value(kPasswordColumn), m_upass->text())) {
        accept();
        return;
    }
    m_upass->setFocus();
    Prompter::current().ask({QStringLiteral("信息"), QStringLiteral("密码不正确,请重新输入!"),
                             Prompter::Icon::Warning, Prompter::Buttons::Ok});
}

void TloginForm::exitClick() {
    reject();
}

void TloginForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    WindowPlacement::centreOnScreen(this);
    m_login->setFocus();
    m_set->open(); // an open set stays as it is
    fillUserList();
}

void TloginForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    LoginArtwork::paintBackground(p, rect());
}

void TloginForm::fillUserList() {
    QScopedValueRollback filling(m_filling, true);
    m_uid->clear();
    const int column = m_set->columnIndex(kUserColumn);
    if (column >= 0) {
        for (int row = 0; row < m_set->rowCount(); ++row)
            m_uid->addItem(m_set->value(row, column).toString());
    }
    m_uid->setCurrentIndex(-1);
}

void TloginForm::userChosen(int index) {
    if (m_filling || index < 0)
        return;
    // The first account of that name, as the list may hold a name twice.
    m_set->locate(kUserColumn, m_uid->itemText(index));
}
