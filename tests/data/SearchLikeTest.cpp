#include "DataTestSupport.h"
#include "data/RecordSet.h"

#include <algorithm>
#include <functional>

// The smart search's LIKE on the server finds exactly what it finds on the file store: the case
// of A to Z is ignored and no other letter's, "%" and "_" are wildcards, and nothing else is
// special (no escape character, quotes are plain text).
namespace {

const QStringList kTexts = {
    "abc",      "ABC",   "aBc", "Äbc",    "äbc",    "xÄBCx", "straße", "STRASSE",   "İstanbul",
    "istanbul", "ǅ",     "ǆ",   "a_c",    "a%c",    "a\\c",  "a\\\\c", "it's",      "中文ABC",
    "中文abc",  "x中y",  "ﬀ",   "Ａｂｃ", "ａｂｃ", "É",     "é",      "tab\there", "line\nbreak",
    "",         "[abc]", "a.c", "a*c",    "Zz",     "zZ",    "@`[{",
};

const QStringList kTyped = {
    "abc", "ABC",  "äbc",    "Ä",   "strasse", "ß",   "i",    "İ",  "_", "a_c", "%",  "a%c",
    "\\",  "a\\c", "a\\\\c", "'",   "it''s",   "中_", "中%C", "é",  "É", "ａ",  "Ａ", "",
    "ǆ",   "ǅ",    "[a",     "a.c", ".",       "*",   "\t",   "\n", "Z", "@",   "`",  "{",
};

// 编号 of the rows found for each typed text, newest first, one line per typed text.
QStringList searchAll() {
    RecordSet set("jk1qry");
    set.setBaseTable("jk1", "编号");
    set.setSql("select * from jk1\nwhere (1=1) and (m18 like :lz18 or m1 like :lz1 or m2 like :lz2)\n"
               " ORDER BY 编号 desc");
    QStringList out;
    for (const QString& typed : kTyped) {
        set.close();
        for (const char* p : {"lz18", "lz1", "lz2"})
            set.setParam(p, "%" + typed + "%");
        set.open();
        QStringList ids;
        for (int r = 0; r < set.rowCount(); ++r)
            ids << set.value(r, set.columnIndex("编号")).toString();
        out << typed + " -> " + ids.join(',');
    }
    return out;
}

void fill() {
    // Each text in m1, and once more in m18 beside a Null m1; a row with all three Null.
    for (const QString& text : kTexts) {
        QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
        q.prepare("insert into jk1 (m1) values (?)");
        q.addBindValue(text);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        q.prepare("insert into jk1 (m18, e1) values (?, 'not searched')");
        q.addBindValue(text);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    QSqlQuery(QSqlDatabase::database(Database::connectionName())).exec("insert into jk1 (e2) values ('abc')");
}

class SearchOnFile : public StoreTest {
public:
    void TestBody() override {}
    using StoreTest::SetUp;
    using StoreTest::TearDown;
};
class SearchOnServer : public SearchOnFile {
public:
    StoreKind storeKind() const override { return StoreKind::Server; }
};

TEST(SearchLike, TheServerFindsWhatTheFileStoreFinds) {
    QStringList onFile, onServer;
    {
        SearchOnFile file;
        file.SetUp();
        fill();
        onFile = searchAll();
        file.TearDown();
    }
    {
        SearchOnServer server;
        server.SetUp();
        ASSERT_FALSE(HasFatalFailure());
        fill();
        onServer = searchAll();
        server.TearDown();
    }
    ASSERT_EQ(onFile.size(), kTyped.size());
    for (int i = 0; i < kTyped.size(); ++i)
        EXPECT_EQ(onServer[i].toStdString(), onFile[i].toStdString());

    // What the file store's LIKE does, as the clerk sees it (rows are numbered in pairs per text:
    // 2n+1 holds text n in m1, 2n+2 in m18).
    auto idsOf = [](std::initializer_list<int> textIndexes) {
        QList<int> ids;
        for (int n : textIndexes)
            ids << 2 * n + 1 << 2 * n + 2;
        std::sort(ids.begin(), ids.end(), std::greater<int>());
        QStringList out;
        for (int id : ids)
            out << QString::number(id);
        return out.join(',');
    };
    EXPECT_EQ(onServer[kTyped.indexOf("äbc")].toStdString(), ("äbc -> " + idsOf({4})).toStdString());
    EXPECT_EQ(onServer[kTyped.indexOf("a\\c")].toStdString(), ("a\\c -> " + idsOf({14})).toStdString());
    EXPECT_EQ(onServer[kTyped.indexOf("ABC")].toStdString(),
              ("ABC -> " + idsOf({0, 1, 2, 17, 18, 28})).toStdString());
}

} // namespace
