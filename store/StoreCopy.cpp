/*
 * Copies every table of a SQLite file store into a PostgreSQL database inside one server
 * transaction. Source wraps a read-only sqlite3 handle. run checks that the file has each schema
 * table and no newer version, connects, refuses a server that already holds records, and clears
 * the template rows and accounts. It then calls copyTable for each table, which streams rows
 * through libpq's COPY on the Qt connection's native handle. After each table, the rows sent, the
 * rows counted on the server and the rows counted in the file must agree; then each serial
 * sequence is set past the highest number the file gave, and an AppError anywhere rolls the
 * transaction back.
 */
#include "store/StoreCopy.h"

#include "common/AppError.h"
#include "common/RegularFile.h"
#include "serverstore/ServerStore.h"
#include "sql/Schema.h"
#include "sql/SqlText.h"
#include "store/PasswordHash.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QUuid>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

using SqlText::quoted;

// The source file, opened read-only by SQLite itself: nothing, not even a journal, is written.
class Source {
public:
    // Checks run in order: the regular-file test first, then existence, then the open. The open
    // has no SQLITE_OPEN_CREATE flag, so a path that vanished in between is not created as an
    // empty database.
    explicit Source(const QString& path) : m_path(path) {
        // A pipe or a device is refused before SQLite waits on it for ever.
        if (const QString notRegular = RegularFile::check(path); !notRegular.isEmpty())
            throw AppError(QStringLiteral("要复制的数据库文件“%1”%2。").arg(path, notRegular));
        if (!QFileInfo(path).isFile())
            throw AppError(QStringLiteral("找不到要复制的数据库文件“%1”。").arg(path));
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            fail();
    }
    // Copying is deleted because the destructor closes the handle, and two copies would close it
    // twice.
    ~Source() { sqlite3_close(m_db); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Throws with SQLite's most recent message for this handle, so it must be called straight
    // after the failing call.
    [[noreturn]] void fail() const {
        throw AppError(QStringLiteral("无法读取数据库文件“%1”：%2")
                           .arg(m_path, QString::fromUtf8(sqlite3_errmsg(m_db))));
    }
    // The caller owns the returned statement and must sqlite3_finalize it on every path, including
    // before throwing.
    sqlite3_stmt* prepare(const QString& sql) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
            fail();
        return s;
    }
    // The first column of the first row, or `otherwise` when there is none or it fails.
    qint64 number(const QString& sql, qint64 otherwise = 0) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
            return otherwise;
        // A row whose value is NULL reads as 0 here, not as `otherwise`: max() over an empty table
        // yields one NULL row.
        const qint64 n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : otherwise;
        sqlite3_finalize(s);
        return n;
    }
    QStringList columns(const QString& table) const {
        QStringList out;
        sqlite3_stmt* s = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
        while (sqlite3_step(s) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        sqlite3_finalize(s);
        return out;
    }
    QString path() const { return m_path; }

private:
    QString m_path;
    sqlite3* m_db = nullptr;
};

// One value as COPY's text format writes it: \N for Null, the special characters escaped.
void appendCopyText(QByteArray& line, const char* p, int size) {
    // Only backslash, tab, newline and carriage return are escaped; a NUL byte is not, so
    // copyTable refuses such values before they get here.
    for (int i = 0; i < size; ++i) {
        const char c = p[i];
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

bool validUtf8(const char* p, int size) {
    // The decoded text is thrown away; decoding the whole value only sets the decoder's error flag
    // on any invalid sequence.
    QStringDecoder d(QStringDecoder::Utf8);
    (void)d.decode(QByteArrayView(p, size));
    return !d.hasError();
}

PGconn* handleOf(const QSqlDatabase& db) {
    const QVariant h = db.driver()->handle();
    // The QVariant from the PostgreSQL driver holds a PGconn*. libpq calls made with it run on the
    // same session, and so inside the open transaction.
    return *static_cast<PGconn* const*>(h.constData());
}

QString serverError(PGconn* c) {
    // libpq's message ends in a newline, which is trimmed for the error box.
    return QString::fromUtf8(PQerrorMessage(c)).trimmed();
}

void execute(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw AppError(q.lastError().databaseText().trimmed());
}

// Unlike Source::number, a failed statement or an empty result throws rather than returning a
// default.
qint64 serverNumber(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        throw AppError(q.lastError().databaseText().trimmed());
    return q.value(0).toLongLong();
}

QStringList serverColumns(QSqlDatabase& db, const QString& table) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                             "current_schema() AND table_name = ? ORDER BY ordinal_position"));
    // The table name is bound rather than quoted into the SQL. A table missing from the server
    // yields an empty list, and copyTable then refuses the table's first column.
    q.addBindValue(table);
    QStringList out;
    if (!q.exec())
        throw AppError(q.lastError().databaseText().trimmed());
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Copies one table's rows with COPY, the fastest way into the server. Returns the rows sent.
qint64 copyTable(const Source& source, QSqlDatabase& target, const QString& table) {
    const QStringList sourceColumns = source.columns(table);
    const QStringList targetColumns = serverColumns(target, table);
    const QString key = Schema::keyColumn();
    // Whether the server's table has the key column decides below whether a key is supplied and
    // which column orders the rows.
    const bool keyed = targetColumns.contains(key);
    QStringList columns, reads;
    // Each file column must exist on the server; the reverse is not required, and server columns
    // missing from the list take their defaults during COPY.
    for (const QString& c : sourceColumns) {
        if (!targetColumns.contains(c))
            throw AppError(
                QStringLiteral("数据库文件的表 %1 有列“%2”，服务器上的表没有，复制会丢失它。").arg(table, c));
        columns << quoted(c);
        reads << quoted(c);
    }
    // Accounts of a file made before they had a key of their own are numbered as they were
    // written, by their rowid, which is what running copies of the program know them by.
    if (keyed && !sourceColumns.contains(key)) {
        // Prepending to both lists keeps them aligned: position 0 reads rowid in the file and
        // writes the key column on the server.
        columns.prepend(quoted(key));
        reads.prepend(QStringLiteral("rowid"));
    }
    // A plain password of an older file is hashed here, before it is sent: whatever reaches the
    // server stays in its log and in old row versions long after an update would replace it.
    const int passwordAt =
        table == QLatin1String("usertable") ? int(reads.indexOf(quoted(QStringLiteral("密码")))) : -1;
    // Rows go out in key order, or rowid order when the file has no key. Example: keyed on the
    // server but absent in the file, both the read and the order use rowid.
    sqlite3_stmt* s = source.prepare(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
            .arg(reads.join(", "), quoted(table),
                 keyed ? (sourceColumns.contains(key) ? quoted(key) : "rowid") : QStringLiteral("rowid")));
    PGconn* c = handleOf(target);
    const QByteArray copy =
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(quoted(table), columns.join(", ")).toUtf8();
    // Once COPY_IN starts, the connection accepts only copy data until PQputCopyEnd, so every
    // later exit must end the copy first.
    PGresult* r = PQexec(c, copy.constData());
    const bool started = PQresultStatus(r) == PGRES_COPY_IN;
    PQclear(r);
    if (!started) {
        sqlite3_finalize(s);
        throw AppError(serverError(c));
    }
    qint64 rows = 0;
    QString problem;
    QByteArray line;
    int rc;
    // The loop stops at the first problem; rc keeps the last step result for the read-error test
    // after the loop.
    while (problem.isEmpty() && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        line.clear();
        // Values are tab-separated in the same order as the COPY column list.
        for (int i = 0, n = sqlite3_column_count(s); i < n; ++i) {
            if (i)
                line += '\t';
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_NULL:
                line += "\\N";
                break;
            case SQLITE_INTEGER:
                line += QByteArray::number(sqlite3_column_int64(s, i));
                break;
            case SQLITE_FLOAT:
                // Seventeen significant digits let the server read back exactly the same double.
                line += QByteArray::number(sqlite3_column_double(s, i), 'g', 17);
                break;
            default: {
                // Texts and blobs alike: the server keeps only valid UTF-8.
                // An empty value comes as a null pointer, which memchr must not be given.
                const auto* p = static_cast<const char*>(sqlite3_column_blob(s, i));
                const int size = sqlite3_column_bytes(s, i);
                // An empty value skips both checks and appends nothing, which COPY reads as an
                // empty string, not as NULL.
                if (size > 0 && (!validUtf8(p, size) || memchr(p, 0, std::size_t(size))))
                    problem = QStringLiteral("表 %1 第 %2 行的列“%3”不是有效的文本，服务器不能保存它。")
                                  .arg(table)
                                  .arg(rows + 1)
                                  .arg(QString::fromUtf8(sqlite3_column_name(s, i)));
                // Only a value that passed the checks is hashed. A value PasswordHash already
                // recognises as a hash is sent unchanged; otherwise the break skips the plain
                // append below, so the hash takes its place.
                if (i == passwordAt && problem.isEmpty()) {
                    const QString stored = QString::fromUtf8(p, size);
                    if (!PasswordHash::isHash(stored)) {
                        try {
                            const QByteArray hash = PasswordHash::hash(stored).toUtf8();
                            appendCopyText(line, hash.constData(), int(hash.size()));
                        } catch (const AppError& e) {
                            problem = e.text(); // the copy is ended below, then undone
                        }
                        break;
                    }
                }
                appendCopyText(line, p, size);
            }
            }
        }
        line += '\n';
        // PQputCopyData returns 1 when the line is queued. After a problem, no further line is
        // sent.
        if (problem.isEmpty() && PQputCopyData(c, line.constData(), int(line.size())) != 1)
            problem = serverError(c);
        ++rows;
    }
    // The step result is looked at only when nothing else failed; anything but SQLITE_DONE is a
    // read error in the middle of the table.
    if (problem.isEmpty() && rc != SQLITE_DONE)
        problem = QStringLiteral("无法读取数据库文件“%1”：%2")
                      .arg(source.path(), QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(s))));
    sqlite3_finalize(s);
    // A non-null message makes the server abort the COPY, so none of this table's rows are kept;
    // nullptr ends it normally.
    PQputCopyEnd(c, problem.isEmpty() ? nullptr : "trfp copy-store: stopped");
    bool ok = true;
    // Results are drained until null so the connection is free for the next command; the first
    // failure's message is kept.
    while (PGresult* end = PQgetResult(c)) {
        ok = ok && PQresultStatus(end) == PGRES_COMMAND_OK;
        if (!ok && problem.isEmpty())
            problem = QString::fromUtf8(PQresultErrorMessage(end)).trimmed();
        PQclear(end);
    }
    if (!problem.isEmpty())
        throw AppError(problem);
    return rows;
}

} // namespace

QList<StoreCopy::Count> StoreCopy::run(const QString& sourceFile, const ServerSettings& target) {
    // Opening throws for a missing, non-regular or unreadable file before anything touches the
    // server.
    const Source source(sourceFile);
    // A store of this program, and not one of a newer one.
    QStringList missing;
    // Every missing table is gathered first, so the message names all of them at once.
    for (const QString& t : Schema::tables())
        if (source.number(
                QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '%1'")
                    .arg(t)) == 0)
            missing << t;
    if (!missing.isEmpty())
        throw AppError(QStringLiteral("数据库文件“%1”不是本程序的数据库，缺少：%2。")
                           .arg(sourceFile, missing.join(QStringLiteral("、"))));
    // When the query fails, version 1 is assumed; an empty version table gives 0, which also
    // passes.
    const qint64 version =
        source.number(QStringLiteral("SELECT max(version) FROM %1").arg(Schema::versionTable()), 1);
    if (version > Schema::version())
        throw AppError(Schema::newerVersionText(sourceFile, int(version)));

    // A fresh connection name keeps this connection apart from any other connection the program
    // holds under Qt's registry.
    const QString connection = QStringLiteral("copy-store-") + QUuid::createUuid().toString(QUuid::Id128);
    QList<Count> counts;
    QString failure;
    {
        QSqlDatabase db = ServerStore::connectOnly(connection, target);
        const QString where = ServerStore::describe(db);
        try {
            // All steps from the schema to the sequences run in one transaction, so a failure part
            // way leaves the server unchanged.
            if (!db.transaction())
                throw AppError(db.lastError().text());
            ServerStore::ensureSchema(db, false);
            // Any row in a record table refuses the copy before anything is deleted.
            for (const QString& t : Schema::recordTables())
                if (serverNumber(db, QStringLiteral("SELECT count(*) FROM %1").arg(quoted(t))) > 0)
                    throw AppError(
                        QStringLiteral(
                            "服务器上的数据库“%1”已有单据（表 %2），不能复制到其中。请换用一个空数据库。")
                            .arg(where, t));
            // The template rows and accounts a program made there when it first connected give
            // way to the file's.
            for (const QString& t : {QStringLiteral("djmc"), QStringLiteral("usertable")})
                execute(db, QStringLiteral("DELETE FROM %1").arg(quoted(t)));
            // Example: the file has 120 rows, 120 are sent and 120 are counted on the server. Rows
            // already on the server in a table not cleared above would make the server's count
            // higher and refuse the copy.
            for (const QString& t : Schema::tables()) {
                const qint64 sent = copyTable(source, db, t);
                const qint64 there =
                    serverNumber(db, QStringLiteral("SELECT count(*) FROM %1").arg(quoted(t)));
                const qint64 here =
                    source.number(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(t)), -1);
                if (sent != here || there != here)
                    throw AppError(QStringLiteral("表 %1 的行数不符：文件中 %2 行，服务器上 %3 行。")
                                       .arg(t)
                                       .arg(here)
                                       .arg(there));
                counts.append({t, there});
            }
            // Numbers go on past the highest the file ever gave, also past rows deleted since.
            for (const QString& t : Schema::tables()) {
                if (t == QLatin1String("djmc"))
                    continue;
                // The highest is the larger of the top key (or rowid) and sqlite_sequence's value;
                // when sqlite_sequence is absent, that read gives 0. Example: top key 40 and seq
                // 57 give setval(…, 57, true), so the next number is 58.
                const qint64 highest =
                    qMax(source.number(QStringLiteral("SELECT max(%1) FROM %2")
                                           .arg(source.columns(t).contains(Schema::keyColumn())
                                                    ? quoted(Schema::keyColumn())
                                                    : QStringLiteral("rowid"),
                                                quoted(t))),
                         source.number(
                             QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = '%1'").arg(t)));
                // With no rows and no sequence entry, the server's sequence is left at its start.
                // setval returns a row, so serverNumber can run it.
                if (highest > 0)
                    serverNumber(db,
                                 QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), %3, true)")
                                     .arg(quoted(t), Schema::keyColumn())
                                     .arg(highest));
            }
            if (!db.commit())
                throw AppError(db.lastError().databaseText().trimmed());
        } catch (const AppError& e) {
            // Rolling back, closing and removing the connection happen before rethrowing, with the
            // server's description added to the message.
            db.rollback();
            db.close();
            QSqlDatabase::removeDatabase(connection);
            throw AppError(
                QStringLiteral("复制到“%1”没有完成，服务器上的数据库保持原样：%2").arg(where, e.text()));
        }
        db.close();
    }
    // The block above has ended, so no QSqlDatabase for this connection is still alive when Qt
    // removes it.
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty())
        throw AppError(failure);
    return counts;
}
