#include "data/RecordSet.h"

#include "common/AppError.h"
#include "data/FieldValue.h"
#include "data/RecordConflict.h"
#include "data/RowStore.h"
#include "data/RowWriter.h"
#include "data/ServerStore.h"
#include "data/SnapshotReader.h"

#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QVector>
#include <optional>

using FieldValue::Affinity;

namespace {

const char* const kClosed = "Cannot perform this operation on a closed dataset";
const char* const kEmpty = "Cannot perform this operation on an empty dataset";
const char* const kNotEditing = "Dataset not in edit or insert mode";

QString quoted(const QString& identifier) {
    return QLatin1Char('"') + QString(identifier).replace(QLatin1String("\""), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace

struct RecordSet::Impl {
    RecordSet* q;
    QString connection;
    QString sql;
    QMap<QString, QVariant> params; // by name, without the colon
    QString baseTable;
    QString keyColumn;

    bool open = false;
    QStringList columns;        // in the query's order
    QHash<QString, int> byName; // lower-case name -> index
    QVector<Affinity> affinity;
    int keyIndex = -1;
    RowStore rows;
    int current = -1;
    State state = State::Browse;
    QVector<QVariant> pending;  // the row being edited or entered
    QVector<QVariant> original; // its values as read (all Null for a new row)

    int rowCount() const { return rows.size() + (state == State::Insert ? 1 : 0); }
    bool isPendingRow(int row) const {
        return (state == State::Edit && row == current) || (state == State::Insert && row == rows.size());
    }
    bool changed(int column) const { return !FieldValue::same(pending[column], original[column]); }
    bool modified() const {
        if (state == State::Browse)
            return false;
        for (int i = 0; i < columns.size(); ++i)
            if (changed(i))
                return true;
        return false;
    }

    void requireOpen() const {
        if (!open)
            throw AppError(QString::fromLatin1(kClosed));
    }
    QSqlDatabase database() const {
        if (QSqlDatabase::contains(connection)) {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            // A server that went away (the network, a restart) is reached again by the next
            // operation; what failed before it was reported and nothing was taken as written.
            ServerStore::revive(db);
            if (db.isOpen())
                return db;
        }
        throw AppError(QStringLiteral("数据库未打开，无法执行此操作。"));
    }
    int indexOf(const QString& column) const {
        const int i = columns.indexOf(column);
        return i >= 0 ? i : byName.value(column.toLower(), -1);
    }
    int requireColumn(const QString& column) const {
        const int i = indexOf(column);
        if (i < 0)
            throw AppError(QStringLiteral("%1: Field '%2' not found").arg(q->objectName(), column));
        return i;
    }
    RowWriter writer() const {
        if (baseTable.isEmpty())
            throw AppError(QStringLiteral("%1: no table to write the row to").arg(q->objectName()));
        return RowWriter(database(), baseTable, keyColumn);
    }
    QVariant key() const {
        if (keyIndex < 0)
            throw AppError(
                QStringLiteral("%1: the key column '%2' is not read").arg(q->objectName(), keyColumn));
        return state == State::Browse ? rows.value(current, keyIndex) : original[keyIndex];
    }
    // The current row's column as it was read, to be matched against the store.
    RowWriter::Match match(int column) const {
        if (rows.tag(current, column) == RowStore::Text)
            return {columns[column], QVariant(rows.bytes(current, column)), true};
        return {columns[column], rows.value(current, column), false};
    }

    void read();
    void nameColumns();
    void setState(State s) {
        if (state == s)
            return;
        state = s;
        emit q->stateChanged(s);
    }
    void startNewRow();
    void dropNewRow(int nextRow);
    void removeCurrentRow();
    void storePending(int row);
    void writeUpdate();
    QVariant writeInsert();
};

void RecordSet::Impl::read() {
    rows.clear();
    try {
        const SnapshotReader::Columns read =
            SnapshotReader(database(), q->objectName())
                .read(sql, params, [this](const RowStore::Builder& row) { rows.append(row); });
        columns = read.names;
        affinity = read.affinity;
    } catch (...) {
        rows.clear();
        columns.clear();
        byName.clear();
        throw;
    }
    nameColumns();
}

void RecordSet::Impl::nameColumns() {
    byName.clear();
    keyIndex = -1;
    for (int i = 0; i < columns.size(); ++i) {
        byName.insert(columns[i].toLower(), i);
        if (keyIndex < 0 && columns[i].compare(keyColumn, Qt::CaseInsensitive) == 0)
            keyIndex = i;
    }
}

void RecordSet::Impl::startNewRow() {
    original = QVector<QVariant>(columns.size());
    pending = original;
    state = State::Insert;
    current = rows.size();
    emit q->rowInserted(current);
    emit q->stateChanged(state);
    emit q->currentRowChanged(current);
}

void RecordSet::Impl::dropNewRow(int nextRow) {
    const int removed = rows.size();
    pending.clear();
    original.clear();
    state = State::Browse;
    current = rows.size() == 0 ? -1 : qBound(0, nextRow, rows.size() - 1);
    emit q->rowRemoved(removed);
    emit q->stateChanged(state);
    emit q->currentRowChanged(current);
}

// The current stored row leaves the snapshot; the next row becomes current (the previous one
// when it was the last).
void RecordSet::Impl::removeCurrentRow() {
    const int removed = current;
    const bool wasEditing = state != State::Browse;
    rows.remove(removed);
    pending.clear();
    original.clear();
    state = State::Browse;
    current = rows.size() == 0 ? -1 : qMin(removed, rows.size() - 1);
    emit q->rowRemoved(removed);
    if (wasEditing)
        emit q->stateChanged(State::Browse);
    emit q->currentRowChanged(current);
}

void RecordSet::Impl::storePending(int row) {
    const bool replacing = row < rows.size();
    RowStore::Builder b;
    for (int i = 0; i < pending.size(); ++i) {
        // A column the user left alone keeps the bytes it was read with, so that it still
        // matches the store when it is changed later.
        if (replacing && !changed(i))
            rows.copyValue(row, i, b);
        else
            b.add(pending[i]);
    }
    if (replacing)
        rows.replace(row, b);
    else
        rows.append(b);
}

void RecordSet::Impl::writeUpdate() {
    const RowWriter w = writer();
    const QVariant k = key();
    QList<RowWriter::Value> values;
    QList<RowWriter::Match> matches;
    for (int i = 0; i < columns.size(); ++i) {
        if (!changed(i))
            continue;
        values.append({columns[i], pending[i]});
        matches.append(match(i));
    }
    // The row is written only if the key and the original values of the changed columns still
    // match: a row another user changed or deleted meanwhile is reported, never overwritten.
    if (!w.update(k, values, matches))
        throw RecordConflict(q, QStringLiteral("该记录已被其他用户修改或删除，未保存。"));
}

QVariant RecordSet::Impl::writeInsert() {
    const RowWriter w = writer();
    QList<RowWriter::Value> values;
    for (int i = 0; i < columns.size(); ++i)
        if (!pending[i].isNull())
            values.append({columns[i], pending[i]});
    return w.insert(values);
}

RecordSet::RecordSet(const QString& name, QObject* parent, const QString& connectionName)
    : QObject(parent), d(std::make_unique<Impl>()) {
    setObjectName(name);
    d->q = this;
    d->connection = connectionName;
}

RecordSet::~RecordSet() = default;

void RecordSet::setSql(const QString& sql) {
    d->sql = sql;
}
QString RecordSet::sql() const {
    return d->sql;
}

QMap<QString, QVariant> RecordSet::params() const {
    return d->params;
}

QString RecordSet::connectionName() const {
    return d->connection;
}

void RecordSet::setParam(const QString& name, const QVariant& value) {
    d->params.insert(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name, value);
}

void RecordSet::clearParams() {
    d->params.clear();
}

void RecordSet::setBaseTable(const QString& table, const QString& keyColumn) {
    d->baseTable = table;
    d->keyColumn = keyColumn;
}

QString RecordSet::baseTable() const {
    return d->baseTable;
}
QString RecordSet::keyColumn() const {
    return d->keyColumn;
}

void RecordSet::open() {
    if (d->open)
        return;
    d->read();
    d->open = true;
    d->state = State::Browse;
    d->current = d->rows.size() > 0 ? 0 : -1;
    emit opened();
    emit currentRowChanged(d->current);
}

void RecordSet::open(SnapshotReader::Snapshot& snapshot) {
    if (d->open)
        return;
    d->rows.clear();
    d->rows.swap(snapshot.rows);
    d->columns = snapshot.columns.names;
    d->affinity = snapshot.columns.affinity;
    d->nameColumns();
    d->open = true;
    d->state = State::Browse;
    d->current = d->rows.size() > 0 ? 0 : -1;
    emit opened();
    emit currentRowChanged(d->current);
}

void RecordSet::close() {
    if (!d->open)
        return;
    const bool wasEditing = d->state != State::Browse;
    d->open = false;
    d->state = State::Browse;
    d->pending.clear();
    d->original.clear();
    d->rows.clear();
    d->columns.clear();
    d->byName.clear();
    d->current = -1;
    if (wasEditing)
        emit stateChanged(State::Browse);
    emit closed();
    emit currentRowChanged(-1);
}

bool RecordSet::isOpen() const {
    return d->open;
}
QStringList RecordSet::columns() const {
    return d->columns;
}
int RecordSet::columnCount() const {
    return int(d->columns.size());
}
int RecordSet::columnIndex(const QString& column) const {
    return d->indexOf(column);
}
int RecordSet::rowCount() const {
    return d->open ? d->rowCount() : 0;
}
int RecordSet::currentRow() const {
    return d->current;
}
RecordSet::State RecordSet::state() const {
    return d->state;
}
bool RecordSet::isModified() const {
    return d->modified();
}

void RecordSet::setCurrentRow(int row) {
    if (!d->open || d->rowCount() == 0)
        return;
    row = qBound(0, row, d->rowCount() - 1);
    if (row == d->current)
        return;
    if (d->state == State::Insert && !d->modified()) {
        d->dropNewRow(row);
        return;
    }
    post();
    d->current = qBound(0, row, d->rowCount() - 1);
    emit currentRowChanged(d->current);
}

QVariant RecordSet::value(const QString& column) const {
    if (!d->open)
        return QVariant();
    const int i = d->requireColumn(column);
    return d->current < 0 ? QVariant() : value(d->current, i);
}

QVariant RecordSet::value(int row, int column) const {
    if (!d->open || row < 0 || row >= d->rowCount() || column < 0 || column >= d->columns.size())
        return QVariant();
    if (d->isPendingRow(row))
        return d->pending[column];
    return d->rows.value(row, column);
}

void RecordSet::setValue(const QString& column, const QVariant& value) {
    d->requireOpen();
    setValue(d->requireColumn(column), value);
}

void RecordSet::setValue(int column, const QVariant& value) {
    d->requireOpen();
    if (d->state == State::Browse)
        throw AppError(QString::fromLatin1(kNotEditing));
    if (column < 0 || column >= d->columns.size())
        throw AppError(QStringLiteral("%1: Field %2 not found").arg(objectName()).arg(column));
    const QVariant v = FieldValue::normalized(value, d->affinity[column]);
    if (FieldValue::same(d->pending[column], v))
        return;
    d->pending[column] = v;
    emit valueChanged(d->current, column);
}

void RecordSet::Edit() {
    d->requireOpen();
    if (d->state != State::Browse)
        return;
    if (d->rows.size() == 0) {
        d->startNewRow();
        return;
    }
    d->original = d->rows.values(d->current, int(d->columns.size()));
    d->pending = d->original;
    d->setState(State::Edit);
}

void RecordSet::Append() {
    d->requireOpen();
    post();
    d->startNewRow();
}

void RecordSet::post() {
    if (!d->open || d->state == State::Browse)
        return;
    emit aboutToPost();
    if (!d->modified()) {
        if (d->state == State::Insert) {
            d->dropNewRow(d->rows.size() - 1);
        } else {
            d->pending.clear();
            d->original.clear();
            d->setState(State::Browse);
        }
        return;
    }
    if (d->state == State::Edit) {
        d->writeUpdate();
        d->storePending(d->current);
    } else {
        const QVariant key = d->writeInsert();
        if (d->keyIndex >= 0)
            d->pending[d->keyIndex] = key;
        d->storePending(d->rows.size());
    }
    d->pending.clear();
    d->original.clear();
    d->setState(State::Browse);
    if (d->keyIndex >= 0)
        emit valueChanged(d->current, d->keyIndex);
}

void RecordSet::cancel() {
    if (!d->open || d->state == State::Browse)
        return;
    if (d->state == State::Insert) {
        d->dropNewRow(d->rows.size() - 1);
        return;
    }
    QVector<int> changed;
    for (int i = 0; i < d->columns.size(); ++i)
        if (!FieldValue::same(d->pending[i], d->original[i]))
            changed << i;
    d->pending.clear();
    d->original.clear();
    d->setState(State::Browse);
    for (int i : changed)
        emit valueChanged(d->current, i);
}

void RecordSet::Delete() {
    d->requireOpen();
    if (d->state == State::Insert) {
        d->dropNewRow(d->rows.size() - 1);
        return;
    }
    if (d->rows.size() == 0)
        throw AppError(QString::fromLatin1(kEmpty));
    const RowWriter w = d->writer();
    const QVariant k = d->key();
    // The row goes only as it was read: one that another user changed meanwhile is reported
    // rather than deleted unseen. One that is gone already is simply gone.
    QList<RowWriter::Match> matches;
    for (int i = 0; i < d->columns.size(); ++i)
        if (i != d->keyIndex)
            matches.append(d->match(i));
    if (!w.remove(k, matches) && w.exists(k))
        throw RecordConflict(this, QStringLiteral("该记录已被其他用户修改，未删除。"));
    d->removeCurrentRow();
}

void RecordSet::Resync() {
    d->requireOpen();
    if (d->state == State::Insert) {
        d->dropNewRow(d->rows.size() - 1);
        return;
    }
    if (d->current < 0)
        return;
    if (d->baseTable.isEmpty())
        throw AppError(QStringLiteral("%1: no table to read the row from").arg(objectName()));
    QStringList names;
    for (const QString& c : d->columns)
        names << quoted(c);
    std::optional<RowStore::Builder> found;
    SnapshotReader(d->database(), objectName())
        .read(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :key")
                  .arg(names.join(QStringLiteral(", ")), quoted(d->baseTable), quoted(d->keyColumn)),
              {{QStringLiteral("key"), d->key()}}, [&found](const RowStore::Builder& row) {
                  if (!found)
                      found = row;
              });
    if (!found) {
        d->removeCurrentRow();
        return;
    }
    d->rows.replace(d->current, *found);
    d->pending.clear();
    d->original.clear();
    d->setState(State::Browse);
    for (int i = 0; i < d->columns.size(); ++i)
        emit valueChanged(d->current, i);
}

QString RecordSet::pendingChangesText() const {
    if (!d->open || d->state == State::Browse)
        return QString();
    QStringList lines;
    for (int i = 0; i < d->columns.size(); ++i)
        if (d->changed(i))
            lines << d->columns[i] + QStringLiteral(": ") + d->pending[i].toString();
    return lines.join(QLatin1Char('\n'));
}

void RecordSet::UpdateBatch() {
    d->requireOpen();
    post();
}

bool RecordSet::locate(const QString& column, const QVariant& value) {
    d->requireOpen();
    const int c = d->requireColumn(column);
    const QVariant wanted = FieldValue::normalized(value, d->affinity[c]);
    for (int r = 0, n = d->rowCount(); r < n; ++r) {
        const QVariant v = this->value(r, c);
        if (FieldValue::same(v, wanted) ||
            (!v.isNull() && !wanted.isNull() && v.toString() == wanted.toString())) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}
