/*
 * Reads the rows of a query straight from a SQLite handle, or through PgRowReader when the Qt
 * connection wraps a libpq connection. The constructor takes the native handle from the Qt driver
 * and sets exactly one of m_db and m_pg, which picks the path every read takes. On SQLite, read
 * prepares the statement, binds the named parameters, records each column's name and affinity,
 * then steps through the rows into one reused RowStore::Builder that it hands to onRow. Statement
 * and Interrupt are scope guards, so the statement is finalized and the progress handler removed
 * even when an exception ends the read.
 */
#include "data/SnapshotReader.h"

#include "common/AppError.h"
#include "data/PgRowReader.h"
#include "sql/StoreDialect.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <sqlite3.h>

namespace {

// A prepared statement that is finalized however the read ends.
struct Statement {
    sqlite3_stmt* s = nullptr;
    // A constructor that throws runs no destructor, so a failed prepare leaves nothing to
    // finalize; the error text is read from the connection right away.
    Statement(sqlite3* db, const QString& sql) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK)
            throw AppError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    // Copying is deleted so that each statement is finalized exactly once.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(s); }
};

// Maps the value's FieldValue kind to a SQLite bind call: Bool goes in as an integer through
// toLongLong, and Text and Other both go in as UTF-8 through toString. SQLITE_TRANSIENT makes
// SQLite copy the bytes, which is needed because the local arrays are gone when the case ends.
void bindParameter(sqlite3_stmt* s, int index, const QVariant& v) {
    using FieldValue::Kind;
    switch (FieldValue::kindOf(v)) {
    case Kind::Null:
        sqlite3_bind_null(s, index);
        break;
    case Kind::Bool:
    case Kind::Integer:
        sqlite3_bind_int64(s, index, v.toLongLong());
        break;
    case Kind::Real:
        sqlite3_bind_double(s, index, v.toDouble());
        break;
    case Kind::Blob: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob64(s, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case Kind::Text:
    case Kind::Other: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text64(s, index, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
}

// SQLite looks at `stop` every thousand steps of the statement, also while it scans rows it
// does not return, and ends it when it is set.
struct Interrupt {
    sqlite3* db;
    // With no stop flag, db stays null, so no handler is installed and none is removed.
    Interrupt(sqlite3* connection, const std::atomic<bool>* stop) : db(stop ? connection : nullptr) {
        if (db)
            sqlite3_progress_handler(
                db, 1000,
                [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
                const_cast<std::atomic<bool>*>(stop));
    }
    Interrupt(const Interrupt&) = delete;
    Interrupt& operator=(const Interrupt&) = delete;
    // The connection outlives the read, so the handler must go before the flag it points to can.
    ~Interrupt() {
        if (db)
            sqlite3_progress_handler(db, 0, nullptr, nullptr);
    }
};

} // namespace

SnapshotReader::SnapshotReader(const QSqlDatabase& db, const QString& owner) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    const char* type = handle.isValid() ? handle.typeName() : "";
    if (StoreDialect::of(db).readsThroughCursor() &&
        (qstrcmp(type, "PGconn*") == 0 || qstrcmp(type, "pg_conn*") == 0)) {
        // The variant holds the connection pointer itself, so its data is dereferenced once.
        m_pg = *static_cast<pg_conn* const*>(handle.constData());
        return;
    }
    if (qstrcmp(type, "sqlite3*") != 0)
        throw AppError(QStringLiteral("%1：该连接不是 SQLite 数据库。").arg(owner));
    m_db = *static_cast<sqlite3* const*>(handle.constData());
}

SnapshotReader::Columns
SnapshotReader::readInBatches(const QString& sql, const QMap<QString, QVariant>& params,
                              const std::function<void(const RowStore::Builder&)>& onRow,
                              const std::atomic<bool>* stop, int firstBatch) const {
    // SQLite hands every row over as it steps to it.
    if (!m_pg)
        return read(sql, params, onRow, stop);
    // firstBatch matters only on the server; the SQLite path ignores it.
    return PgRowReader::readInBatches(m_pg, sql, params, onRow, stop, firstBatch);
}

SnapshotReader::Columns SnapshotReader::read(const QString& sql, const QMap<QString, QVariant>& params,
                                             const std::function<void(const RowStore::Builder&)>& onRow,
                                             const std::atomic<bool>* stop) const {
    if (m_pg) {
        // The server answers with every row at once; a stop ends the taking of them.
        return PgRowReader::read(m_pg, sql, params, [&](const RowStore::Builder& row) {
            // The flag is checked once per row handed over, not while the server is still
            // answering.
            if (stop && stop->load())
                throw AppError(QStringLiteral("读取已中止。"));
            onRow(row);
        });
    }
    // Declared before the Statement, so it is destroyed after it and the handler stays in place
    // while the statement is finalized.
    Interrupt interrupt(m_db, stop);
    Statement st(m_db, sql);
    const int count = sqlite3_column_count(st.s);
    Columns columns;
    for (int i = 0; i < count; ++i) {
        columns.names << QString::fromUtf8(sqlite3_column_name(st.s, i));
        // An expression column has no declared type, so its affinity comes from an empty name.
        columns.affinity << FieldValue::affinityOf(QString::fromUtf8(sqlite3_column_decltype(st.s, i)));
    }
    // Parameter indexes start at 1, and names keep their prefix character, so ":id" is looked up
    // as "id". Nameless parameters are skipped and stay unbound.
    for (int i = 1, n = sqlite3_bind_parameter_count(st.s); i <= n; ++i) {
        const char* name = sqlite3_bind_parameter_name(st.s, i);
        if (name && *name)
            bindParameter(st.s, i, params.value(QString::fromUtf8(name + 1)));
    }

    // The connection is opened without a mutex of its own and the set reads on one thread, so
    // each value can be taken directly, which saves most of the per-column calls.
    RowStore::Builder row;
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        // The same builder is reused for every row, so each call of onRow sees only the current
        // row.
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
                // The byte count is taken after the text call so that it is the UTF-8 length, and
                // it is passed on explicitly because a text may hold NUL bytes.
                row.addText(p, std::size_t(sqlite3_value_bytes(v)));
                break;
            }
            case SQLITE_BLOB: {
                const void* p = sqlite3_value_blob(v);
                row.addBlob(p, std::size_t(sqlite3_value_bytes(v)));
                break;
            }
            // Reached for SQLITE_NULL.
            default:
                row.addNull();
                break;
            }
        }
        onRow(row);
    }
    // Only SQLITE_DONE ends the loop cleanly; an interruption by the stop flag also lands here.
    if (rc != SQLITE_DONE)
        throw AppError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    return columns;
}
