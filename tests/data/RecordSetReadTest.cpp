#include "DataTestSupport.h"
#include "data/RecordSet.h"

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

// A parameter is bound as the storage class its value stands for, whichever of Qt's types holds
// it: every integer type as an integer (a short or a long bound as text would compare as text
// where the query gives no column affinity), reals as reals, a boolean as 1 or 0, bytes as a
// blob, anything else as its text.
TEST_F(StoreTest, ParametersAreBoundAsTheirStorageClass) {
    const struct {
        QVariant value;
        const char* storedAs;
        QVariant read;
    } cases[] = {
        {QVariant::fromValue<short>(-7), "integer", qlonglong(-7)},
        {QVariant::fromValue<ushort>(7), "integer", qlonglong(7)},
        {QVariant::fromValue<long>(-70000), "integer", qlonglong(-70000)},
        {QVariant::fromValue<ulong>(70000), "integer", qlonglong(70000)},
        {QVariant(int(5)), "integer", qlonglong(5)},
        {QVariant(uint(5)), "integer", qlonglong(5)},
        {QVariant(qlonglong(1) << 40), "integer", qlonglong(1) << 40},
        {QVariant(true), "integer", qlonglong(1)},
        {QVariant(2.5), "real", 2.5},
        {QVariant(2.5f), "real", 2.5},
        {QVariant(QStringLiteral("5")), "text", QStringLiteral("5")},
        {QVariant(QByteArray("\0a", 2)), "blob", QByteArray("\0a", 2)},
        {QVariant(), "null", QVariant()},
    };
    for (const auto& c : cases) {
        RecordSet set("pqry");
        set.setSql("select typeof(:p) as t, :p as v");
        set.setParam("p", c.value);
        set.open();
        ASSERT_EQ(set.rowCount(), 1);
        EXPECT_EQ(set.value(0, 0).toString().toStdString(), c.storedAs) << c.value.typeName();
        EXPECT_EQ(set.value(0, 1), c.read) << c.value.typeName();
    }
}

} // namespace
