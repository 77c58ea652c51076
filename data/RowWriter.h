#pragma once

#include "sql/StoreDialect.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The parameterised statements that write one row of a record set to its base table, by its
// key. Every value is bound, never pasted into the text; names are quoted. Failures of the store
// throw AppError with its message; a row that no longer matches is reported by the result, and
// the record set decides what that means. The statements are written in the store's dialect.
class RowWriter {
public:
    struct Value {
        QString column;
        QVariant value;
    };
    // A column as it was read. A text is matched by its stored bytes (`value` holds them as a
    // QByteArray), so that a text that is not valid UTF-8 still matches itself.
    struct Match {
        QString column;
        QVariant value;
        bool storedText = false;
    };

    RowWriter(const QSqlDatabase& db, const StoreDialect& dialect, const QString& table,
              const QString& keyColumn);

    // Writes `values` into the row of `key` if every match still holds; false when no row did.
    bool update(const QVariant& key, const QList<Value>& values, const QList<Match>& matches) const;
    // Inserts a row of the given values (the others take the table's defaults); returns its key.
    QVariant insert(const QList<Value>& values) const;
    // Deletes the row of `key` if every match still holds; false when no row did.
    bool remove(const QVariant& key, const QList<Match>& matches) const;
    bool exists(const QVariant& key) const;

private:
    QString where(const QList<Match>& matches, QVariantList& bound) const;

    QSqlDatabase m_db;
    QString m_table;
    QString m_key;
    StoreDialect m_dialect;
};
