#include "users/PasswordField.h"

#include "data/RecordSet.h"
#include "databound/FieldEdit.h"
#include "store/PasswordHash.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QScopedValueRollback>

namespace {
const QString kColumn = QStringLiteral("密码");
} // namespace

PasswordField::PasswordField(RecordSet* userqry, QWidget* parent)
    : QWidget(parent), m_set(userqry), m_box(new FieldEdit(this)), m_none(new QCheckBox(this)) {
    m_box->setObjectName(QStringLiteral("passedit"));
    m_box->setEchoMode(QLineEdit::Password);
    m_box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    m_none->setObjectName(QStringLiteral("nopass"));
    m_none->setText(QStringLiteral("无密码"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_box, 1);
    row->addWidget(m_none);

    connect(m_box, &FieldEdit::aboutToUserEdit, this, &PasswordField::startEdit);
    connect(m_none, &QCheckBox::clicked, this, [this](bool checked) {
        startEdit();
        // No password and a typed one exclude each other.
        if (checked)
            m_box->clear();
        m_box->setEnabled(!checked);
    });
    connect(m_set, &RecordSet::aboutToPost, this, &PasswordField::store);
    connect(m_set, &RecordSet::currentRowChanged, this, &PasswordField::reset);
    connect(m_set, &RecordSet::opened, this, &PasswordField::reset);
    connect(m_set, &RecordSet::closed, this, &PasswordField::reset);
    connect(m_set, &RecordSet::stateChanged, this, [this](RecordSet::State s) {
        // Starting the edit keeps what is being typed; a new account or the end of an edit does not.
        if (s != RecordSet::State::Edit)
            reset();
    });
    reset();
}

void PasswordField::reset() {
    m_box->clear();
    m_none->setChecked(false);
    m_box->setEnabled(true);
    const bool existing = m_set->isOpen() && !m_set->isEmpty() && m_set->state() != RecordSet::State::Insert;
    m_box->setPlaceholderText(existing ? QStringLiteral("不修改请留空") : QString());
}

void PasswordField::startEdit() {
    if (m_set->state() == RecordSet::State::Browse)
        m_set->Edit(); // on an empty set this starts a new account
}

void PasswordField::store() {
    if (m_set->state() == RecordSet::State::Browse)
        return;
    if (m_none->isChecked()) {
        m_set->setValue(kColumn, QVariant());
        return;
    }
    if (PasswordHash::trimmed(m_box->text()).isEmpty())
        return;
    m_set->setValue(kColumn, PasswordHash::hash(m_box->text()));
}
