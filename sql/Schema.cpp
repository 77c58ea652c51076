#include "sql/Schema.h"

#include "catalogue/Catalogue.h"
#include "common/FormOrientation.h"
#include "sql/SqlText.h"

namespace Schema {

namespace {
const char kEmptyPasswordHash[] =
    "$argon2id$v=19$m=65536,t=2,p=1$DeGuOp9gFlA0IjrZg56eMw$jY/7JuYxUZHXUMpl1UxX0exTEc2oAMzBiJfCee4PIzc";
} // namespace

namespace {

struct TableFamilies {
    const char* table;
    char memo;
    int memos;
    char text;
    int texts;
    char check;
    int checks;
};

// jk4's check family is s1, s2: no control writes it, the cheque list shows it.
const TableFamilies kTables[] = {
    {"jk1", 'm', 30, 'e', 36, 'c', 8},
    {"jk2", 'b', 30, 'a', 36, 'd', 8},
    {"jk3", 'g', 30, 'f', 72, 'h', 8},
    {"jk4", 'x', 3, 'z', 30, 's', 2},
};

void addFamily(QList<Column>& out, char letter, int count, Family family) {
    for (int i = 1; i <= count; ++i)
        out.append({QLatin1Char(letter) + QString::number(i), family});
}

using SqlText::quoted;

// AUTOINCREMENT: a number is never handed out twice, not even after the last row was deleted, so
// a number always names the same document or account.
QString keyDefinition() {
    return quoted(keyColumn()) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
}

// The template rows and the first account of a new store.
QStringList startRowStatements() {
    QStringList out;
    // Each form starts with the paper it needs: the declaration, the permit and the cheque upright,
    // the attachment sheet (an A4 page) on its side.
    using FormOrientation::Paper;
    const struct {
        const char* name;
        Paper paper;
    } templates[] = {{"进口单1", Paper::Portrait},
                     {"进口单2", Paper::Portrait},
                     {"进口单3", Paper::Landscape},
                     {"支票", Paper::Portrait}};
    for (const auto& t : templates)
        out << QStringLiteral(
                   "INSERT INTO \"djmc\" (\"单据名称\", \"单据图片\", \"横向\", \"纵向\", \"方向\") "
                   "VALUES (%1, NULL, 0, 0, %2)")
                   .arg(SqlText::literal(QString::fromUtf8(t.name)),
                        SqlText::literal(FormOrientation::text(t.paper)));
    // Its password is empty, as the login's hint says, and stored as a hash like every other. The
    // hash was made once: the password is known to all, so a salt of its own would protect
    // nothing, and a new store would cost a fifth of a second more.
    out << QStringLiteral("INSERT INTO \"usertable\" (\"用户\", \"密码\", \"职务\") VALUES (%1, %2, %1)")
               .arg(SqlText::literal(firstAccountName()),
                    SqlText::literal(QString::fromLatin1(kEmptyPasswordHash)));
    return out;
}

const char* const kDjmcColumns = "\"单据名称\" TEXT PRIMARY KEY, \"单据图片\" TEXT, \"横向\" INTEGER, "
                                 "\"纵向\" INTEGER, \"方向\" TEXT";
const char* const kUserColumns = "\"用户\" TEXT, \"密码\" TEXT, \"职务\" TEXT";

} // namespace

QStringList tables() {
    return recordTables() << QStringLiteral("djmc") << QStringLiteral("usertable");
}

QString templateTableStatement(bool ifMissing) {
    return QStringLiteral("CREATE TABLE %1\"djmc\" (%2)")
        .arg(ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString(), QString::fromUtf8(kDjmcColumns));
}

int version() {
    return 1;
}

QString versionTable() {
    return QStringLiteral("schema_version");
}

QStringList versionStatements() {
    return {
        QStringLiteral("CREATE TABLE \"%1\" (\"version\" INTEGER NOT NULL)").arg(versionTable()),
        QStringLiteral("INSERT INTO \"%1\" (\"version\") VALUES (%2)").arg(versionTable()).arg(version())};
}

QString newerVersionText(const QString& where, int found) {
    return QStringLiteral("数据库“%1”的结构版本为 %2，本程序只认识到版本 %3：它由较新版本的程序建立或升级，"
                          "请使用新版本的程序打开。")
        .arg(where)
        .arg(found)
        .arg(version());
}

QStringList serverCreateStatements(bool startRows) {
    // GENERATED ALWAYS: nobody hands in a number of their own, so a number always names the
    // document or account it was given to.
    const QString key =
        quoted(keyColumn()) + QStringLiteral(" BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
    QStringList out;
    for (const QString& table : recordTables()) {
        QStringList defs{key};
        for (const Column& c : recordColumns(table))
            defs << (c.family == Family::Check
                         ? QStringLiteral("%1 SMALLINT CHECK (%1 IN (0, 1))").arg(quoted(c.name))
                         : quoted(c.name) + QStringLiteral(" TEXT"));
        out << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table), defs.join(", "));
    }
    out << templateTableStatement();
    out << QStringLiteral("CREATE TABLE \"usertable\" (%1, %2)").arg(key, QString::fromUtf8(kUserColumns));
    out << versionStatements();
    if (startRows)
        out << startRowStatements();
    return out;
}

QList<Column> recordColumns(const QString& table) {
    QList<Column> out;
    for (const auto& t : kTables) {
        if (table != QLatin1String(t.table))
            continue;
        addFamily(out, t.memo, t.memos, Family::Memo);
        addFamily(out, t.text, t.texts, Family::Text);
        addFamily(out, t.check, t.checks, Family::Check);
    }
    return out;
}

QStringList recordTables() {
    QStringList out;
    for (const auto& t : kTables)
        out << QLatin1String(t.table);
    return out;
}

QStringList searchedColumns(const QString& table) {
    for (const Catalogue::KindDef& kind : Catalogue::kinds())
        if (kind.table == table)
            return kind.searchColumns;
    return {};
}

QString firstAccountName() {
    return QStringLiteral("管理员");
}

QString keyColumn() {
    return QStringLiteral("编号");
}

QStringList userKeyMigration(const QList<DeclaredColumn>& columns) {
    QStringList defs{keyDefinition()}, names;
    for (const DeclaredColumn& c : columns) {
        defs << (c.type.isEmpty() ? quoted(c.name) : quoted(c.name) + ' ' + c.type);
        names << quoted(c.name);
    }
    const QString list = names.join(", ");
    return {QStringLiteral("CREATE TABLE \"usertable_new\" (%1)").arg(defs.join(", ")),
            QStringLiteral("INSERT INTO \"usertable_new\" (%1, %2) SELECT rowid, %2 FROM \"usertable\" "
                           "ORDER BY rowid")
                .arg(quoted(keyColumn()), list),
            QStringLiteral("DROP TABLE \"usertable\""),
            QStringLiteral("ALTER TABLE \"usertable_new\" RENAME TO \"usertable\"")};
}

QStringList createStatements() {
    QStringList out;
    for (const QString& table : recordTables()) {
        QStringList defs{keyDefinition()};
        for (const Column& c : recordColumns(table))
            defs << QStringLiteral("\"%1\" %2").arg(c.name, c.family == Family::Check ? "INTEGER" : "TEXT");
        out << QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, defs.join(", "));
    }
    out << templateTableStatement();
    // The accounts have a key of their own too: a second copy of the program that still lists a
    // deleted account must never write or delete the one added after it.
    out << QStringLiteral("CREATE TABLE \"usertable\" (%1, %2)")
               .arg(keyDefinition(), QString::fromUtf8(kUserColumns));
    out << versionStatements();
    out << startRowStatements();
    return out;
}

} // namespace Schema
