/*
 * Keeps the rows of one statement as a snapshot, with a current row and an edit state of Browse,
 * Edit or Insert, and writes the user's changes back to the statement's base table. Impl::read
 * fills the snapshot either as keys, whose rows are read when shown, or as whole rows;
 * open(Snapshot&) can instead take keys still arriving through a KeyFeed, which a timer drains
 * every 25 ms. Edit or Append copies a row into `pending` and `original`, setValue changes
 * `pending`, and post writes the difference through RowWriter before storing it in the snapshot,
 * while cancel drops it. Every operation but the property setters needs open first, and close
 * discards the snapshot and any unposted edit.
 */
#include "data/RecordSet.h"

#include "common/AppError.h"
#include "data/FieldValue.h"
#include "data/KeyFeed.h"
#include "data/KeyedRead.h"
#include "data/RecordConflict.h"
#include "data/RowStore.h"
#include "data/RowWriter.h"
#include "data/SetRows.h"
#include "data/SnapshotReader.h"
#include "serverstore/ServerStore.h"
#include "sql/SqlText.h"
#include "sql/StoreDialect.h"

#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QTimer>
#include <QVector>
#include <optional>

using FieldValue::Affinity;

namespace {

const char* const kClosed = "记录集未打开，无法执行此操作。";
// The one English text: users of the former program know this error by its words.
const char* const kEmpty = "Cannot perform this operation on an empty dataset";
const char* const kNotEditing = "记录集不在编辑或新增状态，无法修改字段。";

// How often a set whose keys are still being read takes the ones that came in.
constexpr int kTakeKeysMs = 25;

using SqlText::quoted;

} // namespace

// Holds all the state of one set; `q` points back to the owning RecordSet, for its object name and
// to emit its signals.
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
    // Position of `keyColumn` among `columns`, or -1 when the statement does not read it; only
    // nameColumns sets it.
    int keyIndex = -1;
    SetRows rows;
    // Holds exactly one row, at index 0: the current row copied by Edit, used by match and
    // storePending.
    RowStore originalRow;          // the row being edited as it was read, byte for byte
    std::shared_ptr<KeyFeed> feed; // the rest of the keys, while they are still being read
    QTimer* takeTimer = nullptr;
    // -1 when the set is closed or has no rows.
    int current = -1;
    State state = State::Browse;
    QVector<QVariant> pending;  // the row being edited or entered
    QVector<QVariant> original; // its values as read (all Null for a new row)
    std::function<void()> writeCheck;

    // The row being entered is counted at index rows.size() although it is not stored: with 10
    // stored rows in Insert this gives 11, and row 10 is the pending one.
    int rowCount() const { return rows.size() + (state == State::Insert ? 1 : 0); }
    bool isPendingRow(int row) const {
        return (state == State::Edit && row == current) || (state == State::Insert && row == rows.size());
    }
    // Only meaningful outside Browse, since `pending` and `original` are empty there.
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
            throw AppError(QString::fromUtf8(kClosed));
    }
    // The false argument keeps Qt from opening the connection here; a name that is not registered,
    // or a connection still closed after revive, throws.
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
    // An exact name wins; otherwise the lower-case lookup, where two columns differing only in
    // case resolve to the later one, since nameColumns inserts in order.
    int indexOf(const QString& column) const {
        const int i = columns.indexOf(column);
        return i >= 0 ? i : byName.value(column.toLower(), -1);
    }
    int requireColumn(const QString& column) const {
        const int i = indexOf(column);
        if (i < 0)
            throw AppError(QStringLiteral("%1：找不到字段“%2”。").arg(q->objectName(), column));
        return i;
    }
    RowWriter writer() const {
        if (baseTable.isEmpty())
            throw AppError(QStringLiteral("%1：没有可写入记录的表。").arg(q->objectName()));
        const QSqlDatabase db = database();
        return RowWriter(db, StoreDialect::of(db), baseTable, keyColumn);
    }
    // While editing, the key comes from `original`, so a change to the key column in `pending`
    // never changes which stored row is written.
    QVariant key() const {
        if (keyIndex < 0)
            throw AppError(QStringLiteral("%1：没有读取关键字段“%2”。").arg(q->objectName(), keyColumn));
        return state == State::Browse ? rows.value(current, keyIndex) : original[keyIndex];
    }
    // The current row's column as it was read, to be matched against the store.
    RowWriter::Match match(int column) const {
        // Text is matched by the bytes it was stored with, marked by the true flag, so a
        // conversion through QString cannot make an unchanged value look changed.
        if (state == State::Edit) {
            if (originalRow.tag(0, column) == RowStore::Text)
                return {columns[column], QVariant(originalRow.bytes(0, column)), true};
            return {columns[column], originalRow.value(0, column), false};
        }
        if (rows.tag(current, column) == RowStore::Text)
            return {columns[column], QVariant(rows.bytes(current, column)), true};
        return {columns[column], rows.value(current, column), false};
    }
    // The current row's values can be edited: it was read, and it is still stored.
    void requireReadable() const {
        // For a keyed set this reads the row if it has not been read yet, and a failed read is
        // reported through readError.
        if (!rows.load(current))
            throw AppError(rows.readError());
        if (rows.isGone(current))
            throw AppError(QStringLiteral("该单据已被删除"));
    }

    SetRows::Source source() const {
        // The connection is looked up on each call through the captured Impl, so a revived
        // connection is used by later row reads.
        return {[this] { return database(); }, q->objectName(), baseTable, keyColumn, columns, keyIndex};
    }
    void takeKeys();
    // Blocks until the feed has every key, then appends the rest; takeKeys resets the feed once it
    // is done.
    void finishLoading() {
        if (!feed)
            return;
        feed->waitDone();
        takeKeys();
    }
    // Stopping the feed ends its reading; stopping the timer keeps takeKeys from running on a set
    // being closed.
    void dropFeed() {
        if (feed)
            feed->stop();
        feed.reset();
        takeTimer->stop();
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
    // Any failure leaves the set with no rows and no columns before the error goes on to the
    // caller.
    try {
        const SnapshotReader reader(database(), q->objectName());
        std::optional<SnapshotReader::Columns> shape;
        try {
            // An empty optional here means the statement's rows cannot be read by key.
            shape = KeyedRead::plan(reader, sql, params, baseTable, keyColumn);
        } catch (const AppError&) {
            // A statement that cannot be looked at this way is read whole, which reports what
            // is wrong with it.
        }
        if (shape) {
            columns = shape->names;
            affinity = shape->affinity;
            // Named before setKeyed, because source() hands keyIndex to the rows.
            nameColumns();
            // Here every key is read before the set opens, unlike open(Snapshot&), where keys keep
            // arriving.
            rows.setKeyed(source(), KeyedRead::keys(reader, sql, params, keyColumn));
            return;
        }
        RowStore whole;
        const SnapshotReader::Columns read =
            reader.read(sql, params, [&whole](const RowStore::Builder& row) { whole.append(row); });
        columns = read.names;
        affinity = read.affinity;
        rows.setWhole(whole);
    } catch (...) {
        rows.clear();
        columns.clear();
        byName.clear();
        throw;
    }
    nameColumns();
}

// Takes the keys that came in since the last time; the rows join the set at its end.
void RecordSet::Impl::takeKeys() {
    if (!feed)
        return;
    std::vector<std::int64_t> keys;
    // take reports true once the feed has no more keys to give.
    const bool done = feed->take(keys);
    const int first = rows.size();
    if (!keys.empty()) {
        rows.appendKeys(keys);
        // Reports only the new rows: with 100 rows and 50 keys taken this emits rowsAppended(100,
        // 149).
        emit q->rowsAppended(first, rows.size() - 1);
        // A set that opened empty gets its first current row when its first keys arrive.
        if (current < 0) {
            current = 0;
            emit q->currentRowChanged(current);
        }
    }
    if (done) {
        feed.reset();
        takeTimer->stop();
        emit q->loaded();
    }
}

void RecordSet::Impl::nameColumns() {
    byName.clear();
    keyIndex = -1;
    for (int i = 0; i < columns.size(); ++i) {
        byName.insert(columns[i].toLower(), i);
        // The first column whose name matches the key case-insensitively becomes the key column.
        if (keyIndex < 0 && columns[i].compare(keyColumn, Qt::CaseInsensitive) == 0)
            keyIndex = i;
    }
}

void RecordSet::Impl::startNewRow() {
    // A new row is the last one: every key still to come is taken first.
    finishLoading();
    // A vector of default QVariants is all Null, so every column of a new row starts unchanged.
    original = QVector<QVariant>(columns.size());
    pending = original;
    state = State::Insert;
    current = rows.size();
    emit q->rowInserted(current);
    // Emitted directly rather than through setState: both callers reach this in Browse, so the
    // state always changes.
    emit q->stateChanged(state);
    emit q->currentRowChanged(current);
}

void RecordSet::Impl::dropNewRow(int nextRow) {
    const int removed = rows.size();
    pending.clear();
    original.clear();
    state = State::Browse;
    // The next row is bounded to the stored rows: with 5 stored rows, nextRow 7 gives row 4, and
    // no rows give -1.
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
    // With 5 rows and row 4 removed, 4 rows remain and row 3 becomes current.
    current = rows.size() == 0 ? -1 : qMin(removed, rows.size() - 1);
    emit q->rowRemoved(removed);
    if (wasEditing)
        emit q->stateChanged(State::Browse);
    emit q->currentRowChanged(current);
}

void RecordSet::Impl::storePending(int row) {
    // Only an edited row lies inside the stored rows; a new row's index is rows.size(), so it is
    // appended.
    const bool replacing = row < rows.size();
    RowStore::Builder b;
    for (int i = 0; i < pending.size(); ++i) {
        // A column the user left alone keeps the bytes it was read with, so that it still
        // matches the store when it is changed later.
        if (replacing && !changed(i))
            originalRow.copyValue(0, i, b);
        else
            b.add(pending[i]);
    }
    if (replacing)
        rows.replace(row, b);
    else
        rows.append(b, keyIndex >= 0 ? pending[keyIndex].toLongLong() : 0);
}

void RecordSet::Impl::writeUpdate() {
    const RowWriter w = writer();
    const QVariant k = key();
    QList<RowWriter::Value> values;
    QList<RowWriter::Match> matches;
    for (int i = 0; i < columns.size(); ++i) {
        // Only changed columns are written, but every column except the key is matched.
        if (changed(i))
            values.append({columns[i], pending[i]});
        if (i != keyIndex)
            matches.append(match(i));
    }
    // The row is written only if it is still the row as it was read, every column of it: a row
    // another user changed or deleted meanwhile is reported, never overwritten, and a number
    // that now names another document (put back by a restore) never takes this edit.
    if (!w.update(k, values, matches))
        throw RecordConflict(q, QStringLiteral("该记录已被其他用户修改或删除，未保存。"));
}

QVariant RecordSet::Impl::writeInsert() {
    const RowWriter w = writer();
    QList<RowWriter::Value> values;
    // Null columns are left out, so the store gives them whatever the table declares.
    for (int i = 0; i < columns.size(); ++i)
        if (!pending[i].isNull())
            values.append({columns[i], pending[i]});
    // The store's key for the new row; post puts it into the key column.
    return w.insert(values);
}

RecordSet::RecordSet(const QString& name, QObject* parent, const QString& connectionName)
    : QObject(parent), d(std::make_unique<Impl>()) {
    setObjectName(name);
    d->q = this;
    d->connection = connectionName;
    // The timer belongs to this object and only runs while keys are still arriving.
    d->takeTimer = new QTimer(this);
    d->takeTimer->setInterval(kTakeKeysMs);
    connect(d->takeTimer, &QTimer::timeout, this, [this] { d->takeKeys(); });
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
    // ":id" and "id" name the same parameter.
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
    // A failing read throws before `open` is set, so the set stays closed.
    d->read();
    d->open = true;
    d->state = State::Browse;
    d->current = d->rows.size() > 0 ? 0 : -1;
    d->rows.load(d->current); // the current row is read with the keys
    emit opened();
    emit currentRowChanged(d->current);
}

void RecordSet::open(SnapshotReader::Snapshot& snapshot) {
    if (d->open)
        return;
    d->columns = snapshot.columns.names;
    d->affinity = snapshot.columns.affinity;
    d->nameColumns();
    if (snapshot.keys) {
        // The keys read so far; the rest join the set as they come in.
        d->rows.setKeyed(d->source(), {});
        d->feed = snapshot.keys;
        std::vector<std::int64_t> first;
        // When the first take already has every key, no feed is kept and the timer never starts.
        if (d->feed->take(first))
            d->feed.reset();
        d->rows.appendKeys(first);
        if (d->feed)
            d->takeTimer->start();
    } else {
        d->rows.setWhole(snapshot.rows);
    }
    d->open = true;
    d->state = State::Browse;
    d->current = d->rows.size() > 0 ? 0 : -1;
    d->rows.load(d->current);
    emit opened();
    emit currentRowChanged(d->current);
}

void RecordSet::close() {
    if (!d->open)
        return;
    const bool wasEditing = d->state != State::Browse;
    // Stopped first, so no pending timer tick can append keys to the emptied set.
    d->dropFeed();
    d->open = false;
    d->state = State::Browse;
    d->originalRow.clear();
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
bool RecordSet::isLoading() const {
    return d->feed != nullptr;
}
void RecordSet::waitLoaded() {
    d->finishLoading();
}
bool RecordSet::isGone(int row) const {
    // A row being edited or entered is never reported gone, even when its stored copy is.
    return d->open && row >= 0 && row < d->rows.size() && !d->isPendingRow(row) && d->rows.isGone(row);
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
    // A new row the user never touched is dropped rather than written.
    if (d->state == State::Insert && !d->modified()) {
        d->dropNewRow(row);
        return;
    }
    // post may throw, a conflict for example; the current row then stays as it was.
    post();
    // Bounded again against the count read after post.
    d->current = qBound(0, row, d->rowCount() - 1);
    d->rows.load(d->current);
    emit currentRowChanged(d->current);
}

QVariant RecordSet::value(const QString& column) const {
    if (!d->open)
        return QVariant();
    // An unknown column throws even when there is no current row.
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
        throw AppError(QString::fromUtf8(kNotEditing));
    if (column < 0 || column >= d->columns.size())
        throw AppError(QStringLiteral("%1：找不到第 %2 个字段。").arg(objectName()).arg(column));
    // Normalized to the column's kind before the comparison, so a value equal to the pending one
    // emits nothing.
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
    // Editing an empty set enters a new row instead.
    if (d->rows.size() == 0) {
        d->startNewRow();
        return;
    }
    d->requireReadable();
    RowStore::Builder asRead;
    // Copied through the row store so that `original` and the match bytes come from the same
    // stored form.
    for (int i = 0; i < d->columns.size(); ++i)
        d->rows.copyValue(d->current, i, asRead);
    d->originalRow.clear();
    d->originalRow.append(asRead);
    d->original = d->originalRow.values(0, int(d->columns.size()));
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
    // Checked only when something changed; a check that throws stops the post.
    if (d->modified() && d->writeCheck)
        d->writeCheck(); // a refusal leaves the row being edited as it is
    // Asked again because the check may run code that changes the pending values.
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
        // The store is written before the snapshot, so a RecordConflict leaves both the snapshot
        // and the edit untouched.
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
    // Announces the key column, which an insert may have just filled.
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
    // Collected before the pending values are dropped, so listeners are told of exactly the
    // columns that now show their stored values again.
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
    // A set whose only row is being entered was handled above; this is a set with no stored rows.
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
    // A failed remove of a row that no longer exists counts as deleted; only a row that still
    // exists but no longer matches is a conflict.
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
        throw AppError(QStringLiteral("%1：没有可读取记录的表。").arg(objectName()));
    QStringList names;
    for (const QString& c : d->columns)
        names << quoted(c);
    std::optional<RowStore::Builder> found;
    // Reads the current row again by its key; only the first row found is kept.
    SnapshotReader(d->database(), objectName())
        .read(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :key")
                  .arg(names.join(QStringLiteral(", ")), quoted(d->baseTable), quoted(d->keyColumn)),
              {{QStringLiteral("key"), d->key()}}, [&found](const RowStore::Builder& row) {
                  if (!found)
                      found = row;
              });
    // A row the store no longer has leaves the snapshot.
    if (!found) {
        d->removeCurrentRow();
        return;
    }
    d->rows.replace(d->current, *found);
    // Any unposted edit of the row is discarded along with the old values.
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
    // One "column: value" line for each changed column, in the column order.
    for (int i = 0; i < d->columns.size(); ++i)
        if (d->changed(i))
            lines << d->columns[i] + QStringLiteral(": ") + d->pending[i].toString();
    return lines.join(QLatin1Char('\n'));
}

void RecordSet::setWriteCheck(std::function<void()> check) {
    d->writeCheck = std::move(check);
}

void RecordSet::UpdateBatch() {
    d->requireOpen();
    post();
}

bool RecordSet::locate(const QString& column, const QVariant& value) {
    d->requireOpen();
    const int c = d->requireColumn(column);
    const QVariant wanted = FieldValue::normalized(value, d->affinity[c]);
    // Every key is taken first, so the search covers the whole set.
    d->finishLoading();
    // A key search in a keyed set uses the key index instead of reading rows; a value that is not
    // an integer finds nothing.
    if (c == d->keyIndex && d->rows.isKeyed() && d->state != State::Insert) {
        bool number = false;
        const qlonglong key = wanted.toLongLong(&number);
        const int row = number ? d->rows.rowOfKey(key) : -1;
        if (row >= 0)
            setCurrentRow(row);
        return row >= 0;
    }
    for (int r = 0, n = d->rowCount(); r < n; ++r) {
        const QVariant v = this->value(r, c);
        // Also matches across kinds by text: an Integer 5 and a Text "5" both print as "5" and
        // match.
        if (FieldValue::same(v, wanted) ||
            (!v.isNull() && !wanted.isNull() && v.toString() == wanted.toString())) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}
