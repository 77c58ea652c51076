#include "RecordsFixture.h"

#include "common/AppError.h"
#include "data/RecordSet.h"
#include "databound/FieldMemo.h"
#include "kinds/KindForm.h"
#include "records/KindRecords.h"
#include "store/Database.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

// The clerk types a declaration while the server restarts: saving reports the failure, the
// form keeps every typed character, and once the server is back the next save writes it.
namespace {

class ServerAwayTest : public RecordsTest {
protected:
    void SetUp() override {} // the store is a server of its own, made in the test
};

TEST_F(ServerAwayTest, TheTypedDocumentStaysInTheFormUntilASaveReachesTheServer) {
    const PrivateCluster cluster(QStringLiteral("form"));
    ASSERT_TRUE(cluster.run("start"));
    ServerDatabase base(cluster.folder());
    ASSERT_TRUE(base.error().isEmpty()) << base.error().toStdString();
    install.write("database.ini", base.ini());
    Database::open();
    {
        KindUnderTest k(1);
        k.showForm();
        FieldMemo* m1 = k.form->memo("m1");
        QTest::keyClicks(m1, QStringLiteral("new declaration"));
        ASSERT_EQ(k.set->state(), RecordSet::State::Insert);

        ASSERT_TRUE(cluster.run("pause"));
        EXPECT_THROW(k.records->saveClick(), AppError);
        EXPECT_THROW(k.records->saveClick(), AppError);
        EXPECT_EQ(m1->toPlainText(), QStringLiteral("new declaration"));
        EXPECT_EQ(k.set->state(), RecordSet::State::Insert);
        QTest::keyClicks(m1, QStringLiteral(", more"));

        ASSERT_TRUE(cluster.run("resume"));
        EXPECT_NO_THROW(k.records->saveClick());
        EXPECT_EQ(k.set->state(), RecordSet::State::Browse);
        const QList<qint64> ids = storedIds("jk1");
        ASSERT_EQ(ids.size(), 1);
        EXPECT_EQ(stored("jk1", ids.first(), "m1").toString(), QStringLiteral("new declaration, more"));
        EXPECT_EQ(k.ids(), ids);
    }
    Database::close();
}

} // namespace
