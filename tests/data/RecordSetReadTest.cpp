#include "DataTestSupport.h"
#include "RecordSet.h"

#include <QByteArray>
#include <QMetaType>

namespace {

// Every storage class of SQLite comes out of the snapshot as it went in: integers (also beyond
// 32 bits and negative), reals, texts (also empty and Chinese), blobs (also with zero bytes) and
// Null, kept apart from an empty text.
TEST_F(StoreTest, SnapshotKeepsEveryStorageClass) {
    exec("create table t (k integer primary key, i integer, r real, s text, b blob)");
    const QByteArray blob = QByteArray::fromHex("0001ff6162");
    const QByteArray zero(1, '\0');
    exec("insert into t (i, r, s, b) values (?, ?, ?, ?)",
         {QVariant(qlonglong(-1234567890123LL)), QVariant(2.5), QVariant(QStringLiteral("进口 A/1")),
          QVariant(blob)});
    exec("insert into t (i, r, s, b) values (?, ?, ?, ?)",
         {QVariant(qlonglong(0)), QVariant(-0.125), QVariant(QStringLiteral("")), QVariant(zero)});
    exec("insert into t (i, r, s, b) values (null, null, null, null)");

    RecordSet set("tqry");
    set.setSql("select * from t order by k");
    set.open();
    ASSERT_EQ(set.rowCount(), 3);
    ASSERT_EQ(set.columns(), QStringList({"k", "i", "r", "s", "b"}));

    EXPECT_EQ(set.value(0, 1), QVariant(qlonglong(-1234567890123LL)));
    EXPECT_EQ(set.value(0, 2).metaType().id(), QMetaType::Double);
    EXPECT_EQ(set.value(0, 2).toDouble(), 2.5);
    EXPECT_EQ(set.value(0, 3), QVariant(QStringLiteral("进口 A/1")));
    EXPECT_EQ(set.value(0, 4).metaType().id(), QMetaType::QByteArray);
    EXPECT_EQ(set.value(0, 4).toByteArray(), blob);

    EXPECT_EQ(set.value(1, 1), QVariant(qlonglong(0)));
    EXPECT_EQ(set.value(1, 2).toDouble(), -0.125);
    EXPECT_FALSE(set.value(1, 3).isNull());
    EXPECT_EQ(set.value(1, 3).toString(), QString());
    EXPECT_EQ(set.value(1, 4).toByteArray(), zero);

    for (int c = 1; c < 5; ++c)
        EXPECT_TRUE(set.value(2, c).isNull()) << c;
}

} // namespace
