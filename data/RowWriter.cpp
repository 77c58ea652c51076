/*
 * Builds the statements of RowWriter and runs them through one helper that prepares the text,
 * binds the values by position in list order and throws AppError on a failed prepare or exec.
 * update and remove put the key term first in the WHERE clause and then one dialect term per
 * Match, so values must be bound in exactly the order of the placeholders.
 */
#include "data/RowWriter.h"

#include "common/AppError.h"
#include "sql/SqlText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

using SqlText::quoted;

QSqlQuery run(const QSqlDatabase& db, const QString& text, const QVariantList& values) {
    QSqlQuery query(db);
    // The store's own message is preferred; the driver's text is used when the store gave none.
    auto fail = [&] {
        const QSqlError e = query.lastError();
        return AppError(e.databaseText().isEmpty() ? e.text() : e.databaseText());
    };
    if (!query.prepare(text))
        throw fail();
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw fail();
    return query;
}

} // namespace

RowWriter::RowWriter(const QSqlDatabase& db, const StoreDialect& dialect, const QString& table,
                     const QString& keyColumn)
    : m_db(db), m_table(quoted(table)), m_key(keyColumn), m_dialect(dialect) {}

QString RowWriter::where(const QList<Match>& matches, QVariantList& bound) const {
    // The key term comes first, so a caller binds the key before calling where(), and each match's
    // value follows it in order.
    QStringList terms{quoted(m_key) + QStringLiteral(" = ?")};
    for (const Match& m : matches) {
        // The dialect decides both the condition text for the column and the form in which its
        // value is bound.
        terms << m_dialect.stillHolds(m.column, m.storedText);
        bound << m_dialect.storedValue(m.value, m.storedText);
    }
    return terms.join(QStringLiteral(" AND "));
}

bool RowWriter::update(const QVariant& key, const QList<Value>& values, const QList<Match>& matches) const {
    QStringList sets;
    QVariantList bound;
    for (const Value& v : values) {
        sets << quoted(v.column) + QStringLiteral(" = ?");
        bound << v.value;
    }
    // The key is bound after the SET values and before the matches, following the placeholders in
    // SET ... WHERE key = ? AND ....
    bound << key;
    const QString condition = where(matches, bound);
    const QString text =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table, sets.join(QStringLiteral(", ")), condition);
    // No affected row means the key is no longer stored or some matched column changed since it
    // was read.
    return run(m_db, text, bound).numRowsAffected() > 0;
}

QVariant RowWriter::insert(const QList<Value>& values) const {
    QStringList names, marks;
    QVariantList bound;
    for (const Value& v : values) {
        names << quoted(v.column);
        marks << QStringLiteral("?");
        bound << v.value;
    }
    // With no columns given, DEFAULT VALUES still inserts a row.
    QString text = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
                                   : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(m_table, names.join(QStringLiteral(", ")),
                                              marks.join(QStringLiteral(", ")));
    // Without a returning clause the key comes from the driver's last insert id; otherwise it is
    // read from the statement's first result row.
    const QString returning = m_dialect.returningKey(m_key);
    if (returning.isEmpty())
        return QVariant(run(m_db, text, bound).lastInsertId().toLongLong());
    QSqlQuery query = run(m_db, text + returning, bound);
    if (!query.next())
        throw AppError(QStringLiteral("数据库没有告知新记录的编号。"));
    return QVariant(query.value(0).toLongLong());
}

bool RowWriter::remove(const QVariant& key, const QList<Match>& matches) const {
    QVariantList bound{key};
    const QString condition = where(matches, bound);
    return run(m_db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, condition), bound)
               .numRowsAffected() > 0;
}

bool RowWriter::exists(const QVariant& key) const {
    // Any row with the key counts here; no value is matched.
    QSqlQuery query = run(m_db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(m_table, quoted(m_key)),
                          QVariantList{key});
    return query.next();
}
