#include "databound/DataSource.h"

#include "data/RecordSet.h"
#include "databound/BoundField.h"

#include <QScopedValueRollback>
#include <QWidget>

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

void DataSource::bind(BoundField* field, const QString& column) {
    m_bindings.append({field->widget(), field, column});
    show(m_bindings.last());
    const int i = int(m_bindings.size()) - 1;
    field->listen(
        this, {[this] { beginUserEdit(); }, [this, i] { userChanged(i); }, [this, i] { controlChanged(i); }});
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
    const QScopedValueRollback<bool> guard(m_refreshing, true);
    b.field->showValue(shownValue(b));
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
        // Starting the edit shows the row as stored; what the user typed is put back over it.
        const QVariant typed = b.field->value();
        const int caret = b.field->caret();
        m_set->Edit();
        if (b.field->value() != typed) {
            const QScopedValueRollback<bool> guard(m_refreshing, true);
            b.field->restoreValue(typed, caret);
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
    m_set->setValue(b.column, b.field->value());
}
