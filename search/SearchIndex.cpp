#include "search/SearchIndex.h"

#include "sql/Schema.h"
#include "sql/SqlText.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <limits>

namespace {

// Documents indexed in one transaction: short enough that another copy of the program waiting
// to save is not held up, long enough that the build is not mostly commits.
const int kStep = 2000;
const qint64 kComplete = std::numeric_limits<qint64>::max();

using SqlText::quoted;

QString stateTable() {
    return QStringLiteral("search_index_state");
}

// How far `table` is indexed: documents with a higher key are not yet in its index, and the
// triggers leave them to the build. -1 when the index is missing.
qint64 indexedTo(const QSqlDatabase& db, const QString& table) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT \"indexed_to\" FROM %1 WHERE \"tbl\" = ?").arg(quoted(stateTable())));
    q.addBindValue(table);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

QString list(const QStringList& columns, const QString& prefix) {
    QStringList out;
    for (const QString& c : columns)
        out << prefix + quoted(c);
    return out.join(", ");
}

QStringList createStatements(const QString& table) {
    const QStringList cols = Schema::searchedColumns(table);
    const QString key = quoted(Schema::keyColumn());
    const QString index = quoted(SearchIndex::indexTable(table));
    const QString t = quoted(table);
    // Documents past the build's mark are not in the index yet; the build takes them as they
    // are then.
    const QString notPast = QStringLiteral("(SELECT \"indexed_to\" FROM %1 WHERE \"tbl\" = '%2')")
                                .arg(quoted(stateTable()), table);
    const QString add = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.%3, %4);")
                            .arg(index, list(cols, QString()), key, list(cols, QStringLiteral("new.")));
    const QString remove = QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', old.%3, %4);")
                               .arg(index, list(cols, QString()), key, list(cols, QStringLiteral("old.")));
    return {
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS %1 (\"tbl\" TEXT PRIMARY KEY, \"indexed_to\" INTEGER NOT NULL)")
            .arg(quoted(stateTable())),
        QStringLiteral("INSERT INTO %1 (\"tbl\", \"indexed_to\") VALUES ('%2', 0)")
            .arg(quoted(stateTable()), table),
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='%3', content_rowid='%4', "
                       "tokenize='trigram')")
            .arg(index, list(cols, QString()), table, Schema::keyColumn()),
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN new.%3 <= %4 BEGIN %5 END")
            .arg(quoted(table + "_search_insert"), t, key, notPast, add),
        QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 WHEN old.%3 <= %4 BEGIN %5 END")
            .arg(quoted(table + "_search_delete"), t, key, notPast, remove),
        // Only a write to a searched column changes what the index holds.
        QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN old.%4 <= %5 BEGIN %6 %7 END")
            .arg(quoted(table + "_search_update"), list(cols, QString()), t, key, notPast, remove, add),
    };
}

// Runs `statements` in one transaction that takes the write lock first, so that two copies
// starting together do not both do it. False (and nothing changed) on any failure.
bool inTransaction(QSqlDatabase& db, const std::function<bool(QSqlQuery&)>& work) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    q.finish();
    const bool ok = work(q);
    q.finish();
    if (ok && q.exec(QStringLiteral("COMMIT")))
        return true;
    q.exec(QStringLiteral("ROLLBACK"));
    return false;
}

bool create(QSqlDatabase& db, const QString& table) {
    return inTransaction(db, [&](QSqlQuery& q) {
        if (indexedTo(db, table) >= 0)
            return true; // another copy made it
        for (const QString& sql : createStatements(table)) {
            if (!q.exec(sql)) {
                qWarning("search index of %s: %s", qPrintable(table), qPrintable(q.lastError().text()));
                return false;
            }
            q.finish();
        }
        return true;
    });
}

// Indexes the next documents past the mark. Returns how many, or -1 on failure.
qint64 step(QSqlDatabase& db, const QString& table) {
    qint64 added = 0;
    const bool ok = inTransaction(db, [&](QSqlQuery& q) {
        const qint64 from = indexedTo(db, table);
        if (from < 0)
            return false;
        const QString key = quoted(Schema::keyColumn());
        const QStringList cols = Schema::searchedColumns(table);
        QSqlQuery last(db);
        last.prepare(QStringLiteral("SELECT count(*), max(k) FROM (SELECT %1 AS k FROM %2 WHERE %1 > ? "
                                    "ORDER BY %1 LIMIT %3)")
                         .arg(key, quoted(table))
                         .arg(kStep));
        last.addBindValue(from);
        if (!last.exec() || !last.next())
            return false;
        added = last.value(0).toLongLong();
        const qint64 to = added < kStep ? kComplete : last.value(1).toLongLong();
        last.finish();
        q.prepare(
            QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT %3, %2 FROM %4 WHERE %3 > ? AND %3 <= ?")
                .arg(quoted(SearchIndex::indexTable(table)), list(cols, QString()), key, quoted(table)));
        q.addBindValue(from);
        q.addBindValue(to);
        if (!q.exec())
            return false;
        q.prepare(
            QStringLiteral("UPDATE %1 SET \"indexed_to\" = ? WHERE \"tbl\" = ?").arg(quoted(stateTable())));
        q.addBindValue(to);
        q.addBindValue(table);
        return q.exec();
    });
    return ok ? added : -1;
}

qint64 remaining(const QSqlDatabase& db, const QString& table) {
    const qint64 from = indexedTo(db, table);
    if (from == kComplete)
        return 0;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 > ?")
                  .arg(quoted(table), quoted(Schema::keyColumn())));
    q.addBindValue(qMax<qint64>(from, 0));
    return q.exec() && q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace

QString SearchIndex::indexTable(const QString& table) {
    return table + QStringLiteral("_search");
}

bool SearchIndex::build(QSqlDatabase& db, const Progress& progress) {
    const QStringList tables = Schema::recordTables();
    for (const QString& table : tables)
        if (indexedTo(db, table) < 0 && !create(db, table))
            return false;
    qint64 total = 0, done = 0;
    for (const QString& table : tables)
        total += remaining(db, table);
    if (progress && !progress(0, total))
        return false;
    for (const QString& table : tables) {
        while (!isComplete(db, table)) {
            const qint64 added = step(db, table);
            if (added < 0)
                return false;
            done += added;
            if (added > 0 && progress && !progress(qMin(done, total), total))
                return false;
        }
    }
    return true;
}

bool SearchIndex::isComplete(const QSqlDatabase& db, const QString& table) {
    return indexedTo(db, table) == kComplete;
}

bool SearchIndex::narrows(const QString& text) {
    return text.toUcs4().size() >= 3 && !text.contains(QLatin1Char('%')) &&
           !text.contains(QLatin1Char('_')) && !text.contains(QChar(0));
}

QString SearchIndex::phrase(const QString& text) {
    // One phrase: its trigrams must follow each other in one column, that is the text occurs in it.
    return QLatin1Char('"') + QString(text).replace("\"", "\"\"") + '"';
}
