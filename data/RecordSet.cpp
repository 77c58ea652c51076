#include "RecordSet.h"

#include "AppError.h"
#include "FieldValue.h"
#include "RowStore.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>
#include <sqlite3.h>

using FieldValue::Affinity;

namespace {

const char* const kClosed = "Cannot perform this operation on a closed dataset";
const char* const kEmpty = "Cannot perform this operation on an empty dataset";
const char* const kNotEditing = "Dataset not in edit or insert mode";

QString quoted(const QString& identifier) {
    return QLatin1Char('"') + QString(identifier).replace(QLatin1String("\""), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

bool isRowid(const QString& column) {
    return column.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("oid"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("_rowid_"), Qt::CaseInsensitive) == 0;
}

AppError sqlError(const QSqlError& e) {
    return AppError(e.databaseText().isEmpty() ? e.text() : e.databaseText());
}

// A prepared statement that is finalized however the read ends.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(s); }
    void prepare(sqlite3* db, const QString& sql) {
        sqlite3_finalize(s);
        s = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK)
            throw AppError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
};

void bindParameter(sqlite3_stmt* s, int index, const QVariant& v) {
    if (v.isNull()) {
        sqlite3_bind_null(s, index);
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(s, index, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(s, index, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob64(s, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text64(s, index, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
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
    QStringList columns;        // what callers see
    QHash<QString, int> byName; // lower-case name -> index
    QVector<Affinity> affinity; // every stored column, the hidden key included
    int stored = 0;             // columns kept per row (visible plus a hidden key)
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
    bool modified() const {
        if (state == State::Browse)
            return false;
        for (int i = 0; i < stored; ++i)
            if (!FieldValue::same(pending[i], original[i]))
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
    void requireTable() const {
        if (baseTable.isEmpty())
            throw AppError(QStringLiteral("%1: no table to write the row to").arg(q->objectName()));
    }
    QVariant key() const {
        if (keyIndex < 0)
            throw AppError(
                QStringLiteral("%1: the key column '%2' is not read").arg(q->objectName(), keyColumn));
        return state == State::Browse ? rows.value(current, keyIndex) : original[keyIndex];
    }

    void read();
    void readRows(sqlite3* db, const QString& text);
    void setState(State s) {
        if (state == s)
            return;
        state = s;
        emit q->stateChanged(s);
    }
    void startNewRow();
    void dropNewRow(int nextRow);
    void storePending(int row);
    void writeUpdate();
    QVariant writeInsert();
    QSqlQuery exec(const QString& sql, const QVariantList& values);
};

void RecordSet::Impl::read() {
    QSqlDatabase db = database();
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw AppError(QStringLiteral("%1: the connection is not an SQLite database").arg(q->objectName()));
    sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
    rows.clear();
    try {
        readRows(h, sql);
    } catch (...) {
        rows.clear();
        columns.clear();
        byName.clear();
        throw;
    }
}

void RecordSet::Impl::readRows(sqlite3* h, const QString& text) {
    Statement st;
    st.prepare(h, text);
    int count = sqlite3_column_count(st.s);
    auto names = [&] {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << QString::fromUtf8(sqlite3_column_name(st.s, i));
        return out;
    };
    columns = names();
    int visible = count;
    keyIndex = -1;
    for (int i = 0; i < count && keyIndex < 0; ++i)
        if (columns[i].compare(keyColumn, Qt::CaseInsensitive) == 0)
            keyIndex = i;
    // A table without a key column of its own (usertable) is written by SQLite's rowid: the
    // query fetches it as a last, hidden column.
    static const QRegularExpression selectAll(QStringLiteral("^\\s*select\\s+\\*"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (keyIndex < 0 && isRowid(keyColumn) && selectAll.match(text).hasMatch()) {
        QString withKey = text;
        const auto m = selectAll.match(withKey);
        withKey.replace(m.capturedStart(), m.capturedLength(), m.captured(0) + QStringLiteral(", rowid"));
        st.prepare(h, withKey);
        count = sqlite3_column_count(st.s);
        keyIndex = count - 1;
    }
    stored = count;
    columns = columns.mid(0, visible);
    byName.clear();
    for (int i = 0; i < visible; ++i)
        byName.insert(columns[i].toLower(), i);
    affinity.resize(count);
    for (int i = 0; i < count; ++i)
        affinity[i] = FieldValue::affinityOf(QString::fromUtf8(sqlite3_column_decltype(st.s, i)));

    for (int i = 1, n = sqlite3_bind_parameter_count(st.s); i <= n; ++i) {
        const char* name = sqlite3_bind_parameter_name(st.s, i);
        if (name && *name)
            bindParameter(st.s, i, params.value(QString::fromUtf8(name + 1)));
    }

    // Each column is taken from the statement once, as its value: the connection is opened
    // without a mutex of its own and the set reads on one thread, so the value can be read
    // directly, which saves most of the per-column calls on sets of a hundred thousand rows.
    RowStore::Builder row;
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        row.clear();
        for (int i = 0; i < count; ++i) {
            sqlite3_value* v = sqlite3_column_value(st.s, i);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
                row.addInteger(sqlite3_value_int64(v));
                break;
            case SQLITE_FLOAT:
                row.addReal(sqlite3_value_double(v));
                break;
            case SQLITE_TEXT: {
                const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
                row.addText(p, std::size_t(sqlite3_value_bytes(v)));
                break;
            }
            case SQLITE_BLOB: {
                const void* p = sqlite3_value_blob(v);
                row.addBlob(p, std::size_t(sqlite3_value_bytes(v)));
                break;
            }
            default:
                row.addNull();
                break;
            }
        }
        rows.append(row);
    }
    if (rc != SQLITE_DONE)
        throw AppError(QString::fromUtf8(sqlite3_errmsg(h)));
}

void RecordSet::Impl::startNewRow() {
    original = QVector<QVariant>(stored);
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

void RecordSet::Impl::storePending(int row) {
    RowStore::Builder b;
    for (const QVariant& v : pending)
        b.add(v);
    if (row < rows.size())
        rows.replace(row, b);
    else
        rows.append(b);
}

QSqlQuery RecordSet::Impl::exec(const QString& text, const QVariantList& values) {
    QSqlQuery query(database());
    if (!query.prepare(text))
        throw sqlError(query.lastError());
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw sqlError(query.lastError());
    return query;
}

void RecordSet::Impl::writeUpdate() {
    requireTable();
    const QVariant k = key();
    QStringList sets, checks;
    QVariantList values, olds;
    for (int i = 0; i < columns.size(); ++i) {
        if (FieldValue::same(pending[i], original[i]))
            continue;
        sets << quoted(columns[i]) + QStringLiteral(" = ?");
        checks << quoted(columns[i]) + QStringLiteral(" IS ?");
        values << pending[i];
        olds << original[i];
    }
    // The row is written only if the key and the original values of the changed columns still
    // match: a row another user changed or deleted meanwhile is reported, never overwritten.
    const QString text = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND %4")
                             .arg(quoted(baseTable), sets.join(QStringLiteral(", ")), quoted(keyColumn),
                                  checks.join(QStringLiteral(" AND ")));
    values << k << olds;
    if (exec(text, values).numRowsAffected() == 0)
        throw AppError(QStringLiteral("该记录已被其他用户修改或删除，未保存。"));
}

QVariant RecordSet::Impl::writeInsert() {
    requireTable();
    QStringList names, marks;
    QVariantList values;
    for (int i = 0; i < columns.size(); ++i) {
        if (pending[i].isNull())
            continue;
        names << quoted(columns[i]);
        marks << QStringLiteral("?");
        values << pending[i];
    }
    const QString text =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoted(baseTable), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    return QVariant(exec(text, values).lastInsertId().toLongLong());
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
    d->original = d->rows.values(d->current, d->stored);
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
    if (d->keyIndex >= 0 && d->keyIndex < d->columns.size())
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
    d->requireTable();
    // A row that another user deleted already is simply gone: nothing to report.
    d->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(d->baseTable), quoted(d->keyColumn)),
            {d->key()});
    const int removed = d->current;
    const bool wasEditing = d->state != State::Browse;
    d->rows.remove(removed);
    d->pending.clear();
    d->original.clear();
    d->state = State::Browse;
    d->current = d->rows.size() == 0 ? -1 : qMin(removed, d->rows.size() - 1);
    emit rowRemoved(removed);
    if (wasEditing)
        emit stateChanged(State::Browse);
    emit currentRowChanged(d->current);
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
