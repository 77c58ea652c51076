#pragma once

#include <QString>
#include <QStringList>

// The six tables of the store.
namespace Schema {

enum class Family { Memo, Text, Check };

struct Column {
    QString name;
    Family family;
};

// The data columns of a record table (jk1..jk4) in family order: memos, texts, checks.
// `编号` is not among them.
QList<Column> recordColumns(const QString& table);
QStringList recordTables(); // jk1, jk2, jk3, jk4

// The statements that create a new store: six tables, the four template rows, one account.
QStringList createStatements();

// The name of the account a new store starts with (empty password).
QString firstAccountName();

} // namespace Schema
