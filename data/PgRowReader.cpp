#include "data/PgRowReader.h"

#include "common/AppError.h"
#include "sql/PgStatement.h"

#include <charconv>
#include <cstring>
#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace {

// The server's type numbers (pg_type.oid) the tables use.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kNumeric = 1700,
};

enum class Read { Integer, Real, Bool, Blob, Text };

Read readAs(Oid type) {
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return Read::Integer;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return Read::Real;
    case kBool:
        return Read::Bool;
    case kBytea:
        return Read::Blob;
    default:
        return Read::Text;
    }
}

// The declared type as the file store would name it, for the value rules of the column.
FieldValue::Affinity affinityOf(Read r) {
    switch (r) {
    case Read::Integer:
    case Read::Bool:
        return FieldValue::Affinity::Integer;
    case Read::Real:
        return FieldValue::Affinity::Real;
    case Read::Blob:
        return FieldValue::Affinity::None;
    case Read::Text:
        break;
    }
    return FieldValue::Affinity::Text;
}

// A parameter as text, the way the server reads a value whose type it infers from the statement.
QByteArray parameterText(const QVariant& v) {
    using FieldValue::Kind;
    switch (FieldValue::kindOf(v)) {
    case Kind::Null:
        return QByteArray();
    case Kind::Bool:
        return v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case Kind::Integer:
        return QByteArray::number(v.toLongLong());
    case Kind::Real:
        return QByteArray::number(v.toDouble(), 'g', 17);
    case Kind::Blob:
        return v.toByteArray();
    case Kind::Text:
    case Kind::Other:
        break;
    }
    return v.toString().toUtf8();
}

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};

QString serverMessage(PGconn* c, const PGresult* r) {
    const char* m = r ? PQresultErrorMessage(r) : PQerrorMessage(c);
    return QString::fromUtf8(m && *m ? m : PQerrorMessage(c)).trimmed();
}

// The columns of a result and how each is read.
struct Shape {
    SnapshotReader::Columns columns;
    std::vector<Read> kinds;
};

Shape shapeOf(const PGresult* r) {
    Shape shape;
    for (int i = 0, count = PQnfields(r); i < count; ++i) {
        shape.kinds.push_back(readAs(PQftype(r, i)));
        shape.columns.names << QString::fromUtf8(PQfname(r, i));
        shape.columns.affinity << affinityOf(shape.kinds.back());
    }
    return shape;
}

void takeRows(const PGresult* r, const Shape& shape,
              const std::function<void(const RowStore::Builder&)>& onRow) {
    const int count = int(shape.kinds.size());
    RowStore::Builder row;
    for (int n = 0, rows = PQntuples(r); n < rows; ++n) {
        row.clear();
        for (int i = 0; i < count; ++i) {
            if (PQgetisnull(r, n, i)) {
                row.addNull();
                continue;
            }
            const char* v = PQgetvalue(r, n, i);
            switch (shape.kinds[std::size_t(i)]) {
            case Read::Integer: {
                std::int64_t i = 0;
                std::from_chars(v, v + std::strlen(v), i);
                row.addInteger(i);
                break;
            }
            case Read::Real: {
                // Not strtod: the user's locale may write its decimal point otherwise.
                double d = 0;
                std::from_chars(v, v + std::strlen(v), d);
                row.addReal(d);
                break;
            }
            case Read::Bool:
                row.addInteger(*v == 't' ? 1 : 0);
                break;
            case Read::Blob: {
                std::size_t size = 0;
                unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &size);
                row.addBlob(bytes, size);
                PQfreemem(bytes);
                break;
            }
            case Read::Text:
                row.addText(v, std::size_t(PQgetlength(r, n, i)));
                break;
            }
        }
        onRow(row);
    }
}

// Runs `sql` (with its ":name" parameters) and returns the result; throws the server's message.
std::unique_ptr<PGresult, ResultDeleter> run(pg_conn* connection, const QString& sql,
                                             const QMap<QString, QVariant>& params,
                                             const QString& prefix = {}) {
    const PgStatement statement(sql);
    const QStringList names = statement.parameters();
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    texts.reserve(std::size_t(names.size()));
    for (const QString& name : names) {
        const QVariant v = params.value(name);
        texts.push_back(parameterText(v));
        values.push_back(v.isNull() ? nullptr : texts.back().constData());
    }
    const QByteArray text = (prefix + statement.text()).toUtf8();
    std::unique_ptr<PGresult, ResultDeleter> result(PQexecParams(
        connection, text.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw AppError(serverMessage(connection, result.get()));
    return result;
}

} // namespace

namespace PgRowReader {

SnapshotReader::Columns read(pg_conn* connection, const QString& sql, const QMap<QString, QVariant>& params,
                             const std::function<void(const RowStore::Builder&)>& onRow) {
    const auto result = run(connection, sql, params);
    const Shape shape = shapeOf(result.get());
    takeRows(result.get(), shape, onRow);
    return shape.columns;
}

SnapshotReader::Columns readInBatches(pg_conn* connection, const QString& sql,
                                      const QMap<QString, QVariant>& params,
                                      const std::function<void(const RowStore::Builder&)>& onRow,
                                      const std::atomic<bool>* stop, int firstBatch) {
    // A cursor in a read-only transaction of its own: the rows come a batch at a time, all
    // from the moment the cursor was made.
    run(connection, QStringLiteral("BEGIN READ ONLY"), {});
    try {
        // The plan of the whole result, as the statement read at once gets: planned for its
        // first rows, a search the trigram indexes answer in a moment would read the table.
        run(connection, QStringLiteral("SET LOCAL cursor_tuple_fraction = 1"), {});
        run(connection, sql, params, QStringLiteral("DECLARE trfp_batches NO SCROLL CURSOR FOR "));
        Shape shape;
        bool shaped = false;
        for (int batch = std::max(firstBatch, 1);; batch = 65536) {
            if (stop && stop->load())
                throw AppError(QStringLiteral("读取已中止。"));
            const auto result =
                run(connection, QStringLiteral("FETCH FORWARD %1 FROM trfp_batches").arg(batch), {});
            if (!shaped) {
                shape = shapeOf(result.get());
                shaped = true;
            }
            takeRows(result.get(), shape, onRow);
            if (PQntuples(result.get()) < batch)
                break;
        }
        run(connection, QStringLiteral("COMMIT"), {});
        return shape.columns;
    } catch (...) {
        std::unique_ptr<PGresult, ResultDeleter> rollback(PQexec(connection, "ROLLBACK"));
        throw;
    }
}

} // namespace PgRowReader
