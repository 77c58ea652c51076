#include "search/KindStatement.h"

#include "search/SearchIndex.h"
#include "sql/Schema.h"
#include "sql/SqlText.h"
#include "sql/StoreDialect.h"

#include <QStringList>

namespace {

using SqlText::quoted;

QString direction(const KindQuery& query) {
    return query.order == KindQuery::Order::NewestFirst ? QStringLiteral(" desc") : QString();
}

// The parameters keep the names the list has always bound: lz and the column's number, lx1 for
// the cheque's amount in words.
QString parameterOf(const QString& column) {
    return column.startsWith(QLatin1Char('x')) ? QLatin1Char('l') + column
                                               : QStringLiteral("lz") + column.mid(1);
}

// " and (c1 like :p1 or ...)" over the searched columns, broken after the seventh and the twelfth
// column as the list has always sent it, and the pattern bound to each parameter.
QString condition(const KindQuery& query, QMap<QString, QVariant>& params) {
    const QString pattern = QLatin1Char('%') + query.text + QLatin1Char('%');
    QString out = QStringLiteral(" and (");
    for (int i = 0; i < query.searchedColumns.size(); ++i) {
        const QString& column = query.searchedColumns[i];
        if (i == 7 || i == 12)
            out += QStringLiteral("\n or ");
        else if (i > 0)
            out += QStringLiteral(" or ");
        out += column + QStringLiteral(" like :") + parameterOf(column);
        params.insert(parameterOf(column), pattern);
    }
    return out + QLatin1Char(')');
}

} // namespace

KindStatement KindStatement::of(const KindQuery& query, const QSqlDatabase& db, const StoreDialect& dialect) {
    if (query.text.isEmpty())
        return plain(query);
    if (dialect.searchIndex() == StoreDialect::SearchIndexKind::TrigramTable &&
        SearchIndex::narrows(query.text) && SearchIndex::isComplete(db, query.table))
        return narrowed(query);
    // The server's trigram indexes are on the condition's own expressions: its planner picks them.
    return searched(query);
}

KindStatement KindStatement::plain(const KindQuery& query) {
    return {QStringLiteral("select * from %1 order by %2%3")
                .arg(query.table, Schema::keyColumn(), direction(query)),
            {}};
}

KindStatement KindStatement::searched(const KindQuery& query) {
    KindStatement out;
    out.sql = QStringLiteral("select * from %1\nwhere (1=1)%2\n ORDER BY %3%4")
                  .arg(query.table, condition(query, out.params), Schema::keyColumn(), direction(query));
    return out;
}

KindStatement KindStatement::narrowed(const KindQuery& query) {
    KindStatement out;
    const QString index = quoted(SearchIndex::indexTable(query.table));
    // The index hands its documents newest first, so the first screen of them is there without
    // waiting for the rest. Their order is that of their numbers, which are the index's row ids.
    out.sql =
        QStringLiteral("select %1.* from (select rowid as search_hit from %2 where %2 match :%3) join %1 on "
                       "%4 = search_hit\nwhere (1=1)%5\n ORDER BY search_hit%6")
            .arg(quoted(query.table), index, SearchIndex::phraseParameter(), quoted(Schema::keyColumn()),
                 condition(query, out.params), direction(query));
    out.params.insert(SearchIndex::phraseParameter(), SearchIndex::phrase(query.text));
    return out;
}
