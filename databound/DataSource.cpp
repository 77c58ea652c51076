#include "DataSource.h"

#include "FieldCheck.h"
#include "FieldEdit.h"
#include "FieldMemo.h"
#include "FieldValue.h"
#include "RecordSet.h"

namespace {

// Sets a flag for the life of the object and restores its former value.
class Guard {
public:
    explicit Guard(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~Guard() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

DataSource::DataSource(const QString& name, RecordSet* set, QObject* parent) : QObject(parent), m_set(set) {
    setObjectName(name);
    connect(set, &RecordSet::opened, this, &DataSource::refresh);
    connect(set, &RecordSet::closed, this, &DataSource::refresh);
    connect(set, &RecordSet::currentRowChanged, this, &DataSource::refresh);
    // Entering the edit shows the row as stored, so that what the controls show is what gets
    // written; posting or cancelling shows it as it now is.
    connect(set, &RecordSet::stateChanged, this, &DataSource::refresh);
    connect(set, &RecordSet::valueChanged, this, [this](int row, int column) {
        if (row == m_set->currentRow())
            refreshColumn(column);
    });
}

void DataSource::bind(FieldEdit* edit, const QString& column) {
    add(edit, column, Kind::Edit);
    const int i = int(m_bindings.size()) - 1;
    connect(edit, &FieldEdit::aboutToUserEdit, this, &DataSource::beginUserEdit);
    connect(edit, &FieldEdit::userEdited, this, [this, i] { userChanged(i); });
    connect(edit, &QLineEdit::textChanged, this, [this, i] { controlChanged(i); });
}

void DataSource::bind(FieldMemo* memo, const QString& column) {
    add(memo, column, Kind::Memo);
    const int i = int(m_bindings.size()) - 1;
    connect(memo, &FieldMemo::aboutToUserEdit, this, &DataSource::beginUserEdit);
    connect(memo, &FieldMemo::userEdited, this, [this, i] { userChanged(i); });
    connect(memo, &QPlainTextEdit::textChanged, this, [this, i] { controlChanged(i); });
}

void DataSource::bind(FieldCheck* check, const QString& column) {
    add(check, column, Kind::Check);
    const int i = int(m_bindings.size()) - 1;
    connect(check, &FieldCheck::aboutToUserEdit, this, &DataSource::beginUserEdit);
    connect(check, &QAbstractButton::clicked, this, [this, i] { userChanged(i); });
    connect(check, &QAbstractButton::toggled, this, [this, i] { controlChanged(i); });
}

void DataSource::add(QWidget* widget, const QString& column, Kind kind) {
    m_bindings.append({widget, column, kind});
    show(m_bindings.last());
}

void DataSource::refresh() {
    for (const Binding& b : m_bindings)
        show(b);
    emit refreshed();
}

void DataSource::refreshColumn(int column) {
    const QString name = m_set->columns().value(column);
    for (const Binding& b : m_bindings)
        if (b.column.compare(name, Qt::CaseInsensitive) == 0)
            show(b);
}

QVariant DataSource::shownValue(const Binding& b) const {
    if (!m_set->isOpen() || m_set->currentRow() < 0)
        return QVariant();
    // A column the query lacks shows empty; writing to it reports the missing column.
    return m_set->value(m_set->currentRow(), m_set->columnIndex(b.column));
}

void DataSource::show(const Binding& b) {
    if (!b.widget)
        return;
    Guard guard(m_refreshing);
    const QVariant v = shownValue(b);
    const QString text = v.isNull() ? QString() : v.toString();
    // Only a control whose content differs is set, so the cursor of the one being typed into
    // stays where it is.
    switch (b.kind) {
    case Kind::Edit: {
        auto* edit = static_cast<FieldEdit*>(b.widget.data());
        if (edit->text() != text)
            edit->setText(text);
        break;
    }
    case Kind::Memo: {
        auto* memo = static_cast<FieldMemo*>(b.widget.data());
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
        break;
    }
    case Kind::Check: {
        auto* check = static_cast<FieldCheck*>(b.widget.data());
        const bool on = FieldValue::isTrue(v);
        if (check->isChecked() != on)
            check->setChecked(on);
        break;
    }
    }
}

void DataSource::beginUserEdit() {
    if (m_set->state() == RecordSet::State::Browse)
        m_set->Edit();
}

void DataSource::userChanged(int binding) {
    const Binding b = m_bindings.value(binding);
    if (!b.widget)
        return;
    if (m_set->state() == RecordSet::State::Browse) {
        switch (b.kind) {
        case Kind::Edit: {
            auto* edit = static_cast<FieldEdit*>(b.widget.data());
            const QString text = edit->text();
            const int cursor = edit->cursorPosition();
            m_set->Edit();
            if (edit->text() != text) {
                Guard guard(m_refreshing);
                edit->setText(text);
                edit->setCursorPosition(cursor);
            }
            break;
        }
        case Kind::Memo: {
            auto* memo = static_cast<FieldMemo*>(b.widget.data());
            const QString text = memo->toPlainText();
            const int cursor = memo->textCursor().position();
            m_set->Edit();
            if (memo->toPlainText() != text) {
                Guard guard(m_refreshing);
                memo->setPlainText(text);
                QTextCursor c = memo->textCursor();
                c.setPosition(qMin(cursor, int(text.size())));
                memo->setTextCursor(c);
            }
            break;
        }
        case Kind::Check: {
            auto* check = static_cast<FieldCheck*>(b.widget.data());
            const bool on = check->isChecked();
            m_set->Edit();
            if (check->isChecked() != on) {
                Guard guard(m_refreshing);
                check->setChecked(on);
            }
            break;
        }
        }
    }
    controlChanged(binding);
}

void DataSource::controlChanged(int binding) {
    // A refresh shows the row; text set while the set only browses is shown, not stored.
    if (m_refreshing || !m_set->isOpen() || m_set->state() == RecordSet::State::Browse)
        return;
    const Binding b = m_bindings.value(binding);
    if (!b.widget)
        return;
    QVariant value;
    switch (b.kind) {
    case Kind::Edit:
        value = static_cast<FieldEdit*>(b.widget.data())->text();
        break;
    case Kind::Memo:
        value = static_cast<FieldMemo*>(b.widget.data())->toPlainText();
        break;
    case Kind::Check:
        value = static_cast<FieldCheck*>(b.widget.data())->isChecked() ? 1 : 0;
        break;
    }
    m_set->setValue(b.column, value);
}
