#include "users/TepassForm.h"

#include "common/Fonts.h"
#include "common/Prompter.h"
#include "data/RecordSet.h"
#include "data/RowIndicator.h"
#include "databound/DataSource.h"
#include "databound/FieldEdit.h"
#include "users/PasswordField.h"
#include "users/UserGridModel.h"
#include "users/WindowPlacement.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kInfo = QStringLiteral("信息");
} // namespace

TepassForm::TepassForm(RecordSet* userqry, QWidget* parent)
    : QDialog(parent), m_set(userqry), m_dst(new DataSource(QStringLiteral("userdst"), userqry, this)) {
    setObjectName(QStringLiteral("epassForm"));
    setWindowTitle(QStringLiteral("增加用户、设置权限、密码"));
    setFont(Fonts::dialogFont());

    auto* bar = new QFrame(this);
    m_buttonBar = bar;
    bar->setObjectName(QStringLiteral("buttonbar"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 4, 4, 4);
    barLayout->addWidget(
        addButton(QStringLiteral("&A增加"), QStringLiteral("addbtn"), &TepassForm::addClick));
    barLayout->addWidget(
        addButton(QStringLiteral("&E修改"), QStringLiteral("editbtn"), &TepassForm::editClick));
    barLayout->addWidget(
        addButton(QStringLiteral("&S保存"), QStringLiteral("savebtn"), &TepassForm::saveClick));
    barLayout->addWidget(
        addButton(QStringLiteral("&D删除"), QStringLiteral("delbtn"), &TepassForm::deleteClick));
    barLayout->addWidget(
        addButton(QStringLiteral("&X关闭"), QStringLiteral("closebtn"), &TepassForm::closeClick));

    m_uedit = new FieldEdit(this);
    m_uedit->setObjectName(QStringLiteral("uedit"));
    m_pass = new PasswordField(m_set, this);
    m_zwedit = new FieldEdit(this);
    m_zwedit->setObjectName(QStringLiteral("zwedit"));
    m_dst->bind(m_uedit, QStringLiteral("用户"));
    m_dst->bind(m_zwedit, QStringLiteral("职务"));

    // A clerk types user, Tab, password, Tab, job title: 无密码 comes after the three boxes.
    QWidget::setTabOrder(m_uedit, m_pass->box());
    QWidget::setTabOrder(m_pass->box(), m_zwedit);
    QWidget::setTabOrder(m_zwedit, m_pass->noPassword());

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("用户："), this), 0, 0);
    boxes->addWidget(m_uedit, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("密码"), this), 1, 0);
    boxes->addWidget(m_pass, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("职务："), this), 2, 0);
    boxes->addWidget(m_zwedit, 2, 1);

    m_model = new UserGridModel(m_set, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("usergrid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setFixedWidth(RowIndicator::kWidth);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setColumnWidth(0, 120);
    m_grid->setColumnWidth(1, 100);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(10, 6, 10, 6);
    middle->addLayout(boxes);
    middle->addWidget(m_grid, 1);
    root->addWidget(bar);
    root->addLayout(middle, 1);
    root->addWidget(m_status);
    resize(380, 420);

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { gridRowChosen(current.row()); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &TepassForm::selectCurrentRow);
    connect(m_set, &RecordSet::currentRowChanged, this, &TepassForm::selectCurrentRow);
}

QPushButton* TepassForm::addButton(const QString& text, const QString& name, void (TepassForm::*slot)()) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
}

void TepassForm::addClick() {
    m_set->Append();
    m_uedit->setFocus();
}

void TepassForm::editClick() {
    m_set->Edit();
    m_uedit->setFocus();
}

void TepassForm::saveClick() {
    m_set->UpdateBatch();
    Prompter::current().ask(
        {kInfo, QStringLiteral("资料已保存!"), Prompter::Icon::None, Prompter::Buttons::Ok});
}

void TepassForm::deleteClick() {
    // Without any account nobody could log in again, so the last one stays.
    if (isLastAccount()) {
        Prompter::current().ask(
            {kInfo, QStringLiteral("至少需要保留一个用户!"), Prompter::Icon::Warning, Prompter::Buttons::Ok});
        return;
    }
    if (Prompter::current().ask({kInfo, QStringLiteral("您是否真的要删除这笔用户记录吗?"),
                                 Prompter::Icon::Question, Prompter::Buttons::YesNo}) !=
        Prompter::Answer::Yes)
        return;
    m_set->Delete();
}

void TepassForm::closeClick() {
    close();
}

bool TepassForm::isLastAccount() const {
    // A new account being entered is not stored yet: deleting drops it and keeps the others.
    if (m_set->state() == RecordSet::State::Insert)
        return false;
    return m_set->isOpen() && m_set->rowCount() == 1;
}

void TepassForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    WindowPlacement::centreOnScreen(this);
    m_set->open(); // the login opened it already; an open set stays as it is
    selectCurrentRow();
}

void TepassForm::gridRowChosen(int row) {
    if (m_syncing || row < 0 || row == m_set->currentRow())
        return;
    try {
        m_set->setCurrentRow(row); // posts a pending change first
    } catch (...) {
        selectCurrentRow(); // the grid goes back to the row that stayed current
        throw;
    }
}

void TepassForm::selectCurrentRow() {
    QScopedValueRollback syncing(m_syncing, true);
    const int row = m_set->isOpen() ? m_set->currentRow() : -1;
    auto* sel = m_grid->selectionModel();
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex index = m_model->index(row, 0);
        sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_grid->scrollTo(index);
    } else {
        sel->clear();
    }
}
