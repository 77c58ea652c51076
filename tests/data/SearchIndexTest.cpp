#include "search/SearchIndex.h"
#include "DataTestSupport.h"
#include "catalogue/Catalogue.h"
#include "common/InstallDir.h"
#include "data/RecordSet.h"
#include "search/KindStatement.h"
#include "search/ServerSearchIndex.h"
#include "sql/PgStatement.h"
#include "sql/StoreDialect.h"

#include <QRandomGenerator>

// The file store's search index holds what the tables hold after every write, rolled back with
// the write and kept with it when the program is killed right after, and is made for a store that
// lacks it, also in several starts.
namespace {

class SearchIndexTest : public StoreTest {
protected:
    // 编号 of the jk1 documents the index finds for `text`, ascending.
    static QList<qint64> indexed(const QString& text) {
        QSqlQuery q(db());
        q.prepare("select rowid from jk1_search where jk1_search match ? order by rowid");
        q.addBindValue(SearchIndex::phrase(text));
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QList<qint64> out;
        while (q.next())
            out << q.value(0).toLongLong();
        return out;
    }
    // Whether every index agrees with its table, text by text.
    static bool agrees() {
        for (const QString& t : {"jk1", "jk2", "jk3", "jk4"}) {
            QSqlQuery q(db());
            if (!q.exec(
                    QStringLiteral("insert into %1_search (%1_search, rank) values ('integrity-check', 1)")
                        .arg(t)))
                return false;
        }
        return true;
    }
    static qint64 lastId(const QString& table) {
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(QStringLiteral("select max(编号) from %1").arg(table)) && q.next());
        return q.value(0).toLongLong();
    }
    // The store as a program before the index left it: tables and documents only.
    static void dropIndex() {
        for (const QString& t : {"jk1", "jk2", "jk3", "jk4"}) {
            for (const char* trigger : {"insert", "update", "delete"})
                exec(QStringLiteral("drop trigger %1_search_%2").arg(t, trigger));
            exec(QStringLiteral("drop table %1_search").arg(t));
        }
        exec("drop table search_index_state");
    }
};

} // namespace

TEST_F(SearchIndexTest, FollowsInsertUpdateAndDeleteInTheirTransaction) {
    ASSERT_TRUE(SearchIndex::isComplete(db(), "jk1"));
    RecordSet set("jk1qry");
    set.setBaseTable("jk1", "编号");
    set.setSql("select * from jk1 order by 编号");
    set.open();

    set.Append();
    set.setValue("m5", QStringLiteral("报关单ABC号"));
    set.setValue("e1", QStringLiteral("不查的单据"));
    set.UpdateBatch();
    const qint64 first = lastId("jk1");
    set.Append();
    set.setValue("m18", QStringLiteral("xyz"));
    set.UpdateBatch();
    const qint64 second = lastId("jk1");
    EXPECT_EQ(indexed("abc"), QList<qint64>{first});
    EXPECT_EQ(indexed("不查的"), QList<qint64>{}); // e1 is not searched

    // Update: the old text leaves the index, the new one enters.
    set.setCurrentRow(0);
    set.Edit();
    set.setValue("m5", QStringLiteral("改成XYZ了"));
    set.UpdateBatch();
    EXPECT_EQ(indexed("abc"), QList<qint64>{});
    EXPECT_EQ(indexed("XYz"), (QList<qint64>{first, second}));
    // A write of columns the search does not look at leaves the index as it was.
    set.Edit();
    set.setValue("e2", QStringLiteral("xyz"));
    set.UpdateBatch();
    EXPECT_EQ(indexed("xyz"), (QList<qint64>{first, second}));

    set.setCurrentRow(1);
    set.Delete();
    EXPECT_EQ(indexed("xyz"), QList<qint64>{first});
    EXPECT_TRUE(agrees());

    // A write that is rolled back takes its index change with it.
    ASSERT_TRUE(db().transaction());
    exec("insert into jk1 (m1) values ('回滚的abc')");
    exec("update jk1 set m5 = 'nothing' where 编号 = ?", {first});
    EXPECT_EQ(indexed("abc"), QList<qint64>{lastId("jk1")});
    EXPECT_EQ(indexed("xyz"), QList<qint64>{});
    ASSERT_TRUE(db().rollback());
    EXPECT_EQ(indexed("abc"), QList<qint64>{});
    EXPECT_EQ(indexed("xyz"), QList<qint64>{first});
    EXPECT_TRUE(agrees());
}

TEST_F(SearchIndexTest, IsBuiltForAStoreWithoutItAndAStoppedBuildGoesOnAtTheNextStart) {
    dropIndex();
    // Enough documents for several steps of the build, with a text in every fifth.
    const int count = 4500;
    ASSERT_TRUE(db().transaction());
    QList<qint64> withText;
    for (int i = 0; i < count; ++i) {
        exec("insert into jk2 (b3, b18) values (?, ?)",
             {i % 5 == 0 ? QStringLiteral("第%1号trigram").arg(i) : QStringLiteral("plain"),
              QString::number(i)});
        if (i % 5 == 0)
            withText << lastId("jk2");
    }
    exec("insert into jk4 (z7) values ('支票trigram')");
    ASSERT_TRUE(db().commit());

    // The first start is stopped after the first step.
    QList<std::pair<qint64, qint64>> seen;
    Database::open([&](qint64 done, qint64 total) {
        seen.append({done, total});
        return done == 0;
    });
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], std::make_pair(qint64(0), qint64(count + 1)));
    EXPECT_GT(seen[1].first, 0);
    EXPECT_LT(seen[1].first, count);
    EXPECT_FALSE(SearchIndex::isComplete(db(), "jk2"));
    // Until the index is complete, the search reads the table.
    const KindQuery query = KindQuery::search(Catalogue::kind(2), "trigram");
    const QString sql = KindStatement::searched(query).sql;
    EXPECT_EQ(KindStatement::of(query, db(), StoreDialect::file()).sql, sql);

    // Written meanwhile, before and past the part already indexed.
    exec("update jk2 set b3 = 'changed' where 编号 = ?", {withText.first()});
    exec("update jk2 set b3 = 'changed' where 编号 = ?", {withText.last()});
    exec("insert into jk2 (b1) values ('new trigram')");
    withText.removeFirst();
    withText.removeLast();
    withText << lastId("jk2");

    seen.clear();
    Database::open([&](qint64 done, qint64 total) {
        seen.append({done, total});
        return true;
    });
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last().first, seen.last().second);
    EXPECT_LT(seen.first().second, count + 2); // only what the first start left
    for (const QString& t : {"jk1", "jk2", "jk3", "jk4"})
        EXPECT_TRUE(SearchIndex::isComplete(db(), t)) << t.toStdString();
    EXPECT_TRUE(agrees());

    QSqlQuery q(db());
    q.prepare("select rowid from jk2_search where jk2_search match ? order by rowid");
    q.addBindValue(SearchIndex::phrase("TRIGRAM"));
    ASSERT_TRUE(q.exec());
    QList<qint64> found;
    while (q.next())
        found << q.value(0).toLongLong();
    EXPECT_EQ(found, withText);
    EXPECT_NE(KindStatement::of(query, db(), StoreDialect::file()).sql, sql);

    // A later start finds it complete and has nothing to do.
    seen.clear();
    Database::open([&](qint64 done, qint64 total) {
        seen.append({done, total});
        return true;
    });
    EXPECT_EQ(seen, (QList<std::pair<qint64, qint64>>{{0, 0}}));
}

namespace {

// The documents a save that is then cut off works on, each text in a searched column of its own:
// a document that stays, one that is edited, one that is deleted and a new one.
const QString kKept = QStringLiteral("留着的ABC号");
const QString kBefore = QStringLiteral("改前的DEF号");
const QString kAfter = QStringLiteral("改后的abc号");
const QString kGone = QStringLiteral("删掉的GHI号");
const QString kNew = QStringLiteral("新建的Abc号");
enum Column { NewColumn = 0, KeptColumn = 1, EditedColumn = 5, GoneColumn = 17 };

QList<qint64> keys(QSqlQuery& q) {
    QList<qint64> out;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

} // namespace

// Run by the test below in a process of its own: in every kind adds, edits and deletes a document
// as 保存 and 删除 do, says so, and waits to be killed.
TEST(SearchIndexKilled, DISABLED_SaveThenWait) {
    const QString folder = qEnvironmentVariable(kKillTestFolder);
    if (folder.isEmpty())
        GTEST_SKIP();
    InstallDir::set(folder);
    Database::open();
    for (const Catalogue::KindDef& def : Catalogue::kinds()) {
        const QStringList& cols = def.searchColumns;
        RecordSet set(def.querySet);
        set.setBaseTable(def.table, "编号");
        set.setSql(def.openSql);
        set.open();
        set.Append();
        set.setValue(cols[NewColumn], kNew);
        set.UpdateBatch();
        ASSERT_TRUE(set.locate(cols[EditedColumn], kBefore));
        set.Edit();
        set.setValue(cols[EditedColumn], kAfter);
        set.UpdateBatch();
        ASSERT_TRUE(set.locate(cols[GoneColumn], kGone));
        set.Delete();
    }
    savedThenWait();
}

// Killed right after the save, the store holds each index as its table: the index is written in
// the save's own transaction, so nothing is left for a later start to mend and a search finds what
// the table holds.
TEST_F(SearchIndexTest, KilledRightAfterASaveEveryIndexStillAgreesWithItsTable) {
    QMap<QString, QList<qint64>> seeded; // kept, edited, deleted
    for (const Catalogue::KindDef& def : Catalogue::kinds()) {
        for (const auto& [column, text] :
             {std::pair{KeptColumn, kKept}, {EditedColumn, kBefore}, {GoneColumn, kGone}}) {
            exec(QStringLiteral("insert into %1 (%2) values (?)").arg(def.table, def.searchColumns[column]),
                 {text});
            seeded[def.table] << lastId(def.table);
        }
    }
    Database::close();

    ASSERT_NO_FATAL_FAILURE(killAfterSave("SearchIndexKilled.DISABLED_SaveThenWait", install.path()));

    EXPECT_EQ(integrityOf(install.file("trfp.db")), "ok");
    Database::open(); // the next start
    EXPECT_TRUE(agrees());
    for (const Catalogue::KindDef& def : Catalogue::kinds()) {
        SCOPED_TRACE(def.table.toStdString());
        // The save reached the table: the deleted document is gone, a new one came after it.
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(QStringLiteral("select 编号 from %1 order by 编号").arg(def.table)));
        const QList<qint64> stored = keys(q);
        const qint64 kept = seeded[def.table][0], edited = seeded[def.table][1], gone = seeded[def.table][2];
        ASSERT_EQ(stored.size(), 3);
        EXPECT_EQ(stored.mid(0, 2), (QList<qint64>{kept, edited}));
        const qint64 added = stored[2];
        EXPECT_GT(added, gone);

        const struct {
            QString text;
            QList<qint64> found; // newest first, as the search lists them
        } cases[] = {
            {kNew, {added}}, {kAfter, {edited}}, {kBefore, {}}, {kGone, {}}, {"abc号", {added, edited, kept}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            const QString pattern = '%' + c.text + '%';
            QStringList conditions;
            for (const QString& col : def.searchColumns)
                conditions << col + " like ?";
            q.prepare(QStringLiteral("select 编号 from %1 where %2 order by 编号 desc")
                          .arg(def.table, conditions.join(" or ")));
            for (int i = 0; i < def.searchColumns.size(); ++i)
                q.addBindValue(pattern);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            const QList<qint64> like = keys(q);
            EXPECT_EQ(like, c.found);

            // The search as the program runs it, narrowed by the index.
            const KindQuery query = KindQuery::search(def, c.text);
            const KindStatement statement = KindStatement::of(query, db(), StoreDialect::file());
            ASSERT_NE(statement.sql, KindStatement::searched(query).sql);
            RecordSet search(def.querySet);
            search.setSql(statement.sql);
            for (auto p = statement.params.cbegin(); p != statement.params.cend(); ++p)
                search.setParam(p.key(), p.value());
            search.open();
            QList<qint64> found;
            for (int r = 0; r < search.rowCount(); ++r)
                found << search.value(r, search.columnIndex("编号")).toLongLong();
            EXPECT_EQ(found, like);
        }
    }
}

namespace {
class ServerIndexTest : public StoreTest {
protected:
    StoreKind storeKind() const override { return StoreKind::Server; }
};
} // namespace

// The server's planner can use its trigram indexes for the search's own condition.
TEST_F(ServerIndexTest, TheSearchConditionCanUseTheTrigramIndexes) {
    EXPECT_EQ(ServerSearchIndex::present(db()), 72);
    // The statement as the server runs it: a custom plan for the pattern, as libpq's unnamed
    // statements get.
    const PgStatement statement("select * from jk3 where (1=1) and (g7 like :p) order by 编号 desc");
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("set enable_seqscan = off"));
    ASSERT_TRUE(q.exec("set plan_cache_mode = force_custom_plan"));
    ASSERT_TRUE(q.exec("prepare search (text) as " + statement.text())) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec("explain execute search ('%Abc%')")) << q.lastError().text().toStdString();
    QString plan;
    while (q.next())
        plan += q.value(0).toString() + '\n';
    EXPECT_TRUE(plan.contains("jk3_g7_trgm")) << plan.toStdString();
}
