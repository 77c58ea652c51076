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
// The eighteen columns the smart search looks in, in the order of its condition, as the kind of
// the table names them (Catalogue::KindDef::searchColumns).
QStringList searchedColumns(const QString& table);

// The statements that create a new store: six tables, the four template rows, one account, and
// the version row.
QStringList createStatements();

// The same tables on the database server: the keys are 64-bit identities that are never handed
// out twice, the check families hold 0, 1 or Null, usertable has a key of its own. `startRows`
// adds the four template rows and the first account a new store starts with.
QStringList serverCreateStatements(bool startRows);

// The statement that creates the template table djmc; `ifMissing` leaves one that is there.
QString templateTableStatement(bool ifMissing = false);

// The six tables, in the order they are created.
QStringList tables();

// The layout of the tables this program knows. Later changes raise it and migrate older stores;
// a store whose number is higher was made by a newer program and is not opened.
int version();
QString versionTable();
// The statements that create the version table and its one row (both stores understand them).
QStringList versionStatements();
// What the user is told about a store (`where`) of a newer version `found`.
QString newerVersionText(const QString& where, int found);

// The name of the account a new store starts with (empty password).
QString firstAccountName();

// The key column of the record tables and of usertable: a number the store assigns, never hands
// out twice and nobody sees.
QString keyColumn();

// A column of a table as the store declares it.
struct DeclaredColumn {
    QString name;
    QString type;
};

// The statements that give the usertable of an older store its key column, keeping every account
// with its values and its order; the key of an account is the rowid it had, which other running
// copies of the program still write it by. `columns` are the old table's columns in order. Run
// them in one transaction.
QStringList userKeyMigration(const QList<DeclaredColumn>& columns);

} // namespace Schema
