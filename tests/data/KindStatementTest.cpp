#include "search/KindStatement.h"
#include "DataTestSupport.h"
#include "catalogue/Catalogue.h"
#include "data/RecordSet.h"
#include "search/SearchIndex.h"
#include "sql/StoreDialect.h"

// A kind's list runs the statement the record layer makes of the kind's query: the same text on
// both stores, the condition over the kind's eighteen searched columns, newest first; on the file
// store the search index narrows a search it can help with.
namespace {

// The search statement of each kind as the list has always sent it.
const char* const kSearched[4] = {
    "select * from jk1\n"
    "where (1=1) and (m18 like :lz18 or m1 like :lz1 or m2 like :lz2 or m3 like :lz3 or m4 like :lz4 or m5 "
    "like :lz5 or m6 like :lz6\n"
    " or m7 like :lz7 or m8 like :lz8 or m9 like :lz9 or m10 like :lz10 or m11 like :lz11\n"
    " or m12 like :lz12 or m13 like :lz13 or m14 like :lz14 or m15 like :lz15 or m16 like :lz16 or m17 like "
    ":lz17)\n"
    " ORDER BY 编号 desc",
    "select * from jk2\n"
    "where (1=1) and (b18 like :lz18 or b1 like :lz1 or b2 like :lz2 or b3 like :lz3 or b4 like :lz4 or b5 "
    "like :lz5 or b6 like :lz6\n"
    " or b7 like :lz7 or b8 like :lz8 or b9 like :lz9 or b10 like :lz10 or b11 like :lz11\n"
    " or b12 like :lz12 or b13 like :lz13 or b14 like :lz14 or b15 like :lz15 or b16 like :lz16 or b17 like "
    ":lz17)\n"
    " ORDER BY 编号 desc",
    "select * from jk3\n"
    "where (1=1) and (g18 like :lz18 or g1 like :lz1 or g2 like :lz2 or g3 like :lz3 or g4 like :lz4 or g5 "
    "like :lz5 or g6 like :lz6\n"
    " or g7 like :lz7 or g8 like :lz8 or g9 like :lz9 or g10 like :lz10 or g11 like :lz11\n"
    " or g12 like :lz12 or g13 like :lz13 or g14 like :lz14 or g15 like :lz15 or g16 like :lz16 or g17 like "
    ":lz17)\n"
    " ORDER BY 编号 desc",
    "select * from jk4\n"
    "where (1=1) and (x1 like :lx1 or z1 like :lz1 or z2 like :lz2 or z3 like :lz3 or z4 like :lz4 or z5 "
    "like :lz5 or z6 like :lz6\n"
    " or z7 like :lz7 or z8 like :lz8 or z9 like :lz9 or z10 like :lz10 or z11 like :lz11\n"
    " or z12 like :lz12 or z13 like :lz13 or z14 like :lz14 or z15 like :lz15 or z16 like :lz16 or z17 like "
    ":lz17)\n"
    " ORDER BY 编号 desc",
};

TEST(KindStatement, IsTheListsStatementWithTheTextBound) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const Catalogue::KindDef& kind = Catalogue::kind(n);
        const KindQuery query = KindQuery::search(kind, "10%_x");
        const KindStatement searched = KindStatement::searched(query);
        EXPECT_EQ(searched.sql, QString::fromUtf8(kSearched[n - 1]));
        ASSERT_EQ(searched.params.size(), 18);
        for (const QVariant& v : searched.params)
            EXPECT_EQ(v.toString(), "%10%_x%");
        const KindStatement plain = KindStatement::plain(KindQuery::search(kind, QString()));
        EXPECT_EQ(plain.sql, QString::fromUtf8("select * from jk%1 order by 编号 desc").arg(n));
        EXPECT_TRUE(plain.params.isEmpty());
        // Narrowed, the condition is the same and only the phrase is bound besides.
        const KindStatement narrowed = KindStatement::narrowed(query);
        EXPECT_EQ(narrowed.params.size(), 19);
        EXPECT_EQ(narrowed.params.value(SearchIndex::phraseParameter()), SearchIndex::phrase("10%_x"));
        EXPECT_TRUE(narrowed.sql.contains(searched.sql.section('\n', 1, 3))) << narrowed.sql.toStdString();
    }
}

class KindStatementOnEveryStore : public EveryStore<StoreTest> {};
TRFP_ON_EVERY_STORE(KindStatementOnEveryStore);

// Which statement a search runs, and that it finds the documents whose searched columns hold the
// text anywhere, newest first.
TEST_P(KindStatementOnEveryStore, FindsWhatTheConditionFindsThroughTheIndexWhereItCan) {
    const bool server = storeKind() == StoreKind::Server;
    EXPECT_EQ(Database::dialect(), server ? StoreDialect::server() : StoreDialect::file());
    for (const Catalogue::KindDef& kind : Catalogue::kinds()) {
        SCOPED_TRACE(kind.table.toStdString());
        const QStringList& columns = kind.searchColumns;
        // Found in the first searched column, in none, and in the last.
        exec(QStringLiteral("insert into %1 (%2) values ('ABCDEF')").arg(kind.table, columns.first()));
        const QString first = column(QStringLiteral("select max(编号) from %1").arg(kind.table)).value(0);
        exec(QStringLiteral("insert into %1 (%2) values ('abc')").arg(kind.table, columns.first()));
        exec(QStringLiteral("insert into %1 (%2) values ('xcdex')").arg(kind.table, columns.last()));
        const QString last = column(QStringLiteral("select max(编号) from %1").arg(kind.table)).value(0);
        if (!server) // the index is built at open; rows written since are kept by its triggers
            ASSERT_TRUE(SearchIndex::isComplete(db(), kind.table));

        const struct {
            QString text;
            bool narrowed; // on the file store
            QStringList found;
        } cases[] = {
            {"cde", true, {last, first}},
            {"CD", false, {last, first}},  // too short for a trigram
            {"c_e", false, {last, first}}, // a wildcard
            {"", false, {}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            const KindQuery query = KindQuery::search(kind, c.text);
            const KindStatement statement = KindStatement::of(query, db(), Database::dialect());
            const KindStatement expected = c.text.isEmpty()        ? KindStatement::plain(query)
                                           : c.narrowed && !server ? KindStatement::narrowed(query)
                                                                   : KindStatement::searched(query);
            EXPECT_EQ(statement.sql, expected.sql);
            EXPECT_EQ(statement.params, expected.params);
            if (c.text.isEmpty())
                continue;
            RecordSet set(kind.querySet);
            set.setSql(statement.sql);
            for (auto p = statement.params.cbegin(); p != statement.params.cend(); ++p)
                set.setParam(p.key(), p.value());
            set.open();
            QStringList found;
            for (int r = 0; r < set.rowCount(); ++r)
                found << set.value(r, set.columnIndex("编号")).toString();
            EXPECT_EQ(found, c.found);
        }
    }
}

} // namespace
