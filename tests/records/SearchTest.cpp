/*
 * Tests the record search of a kind on every store: each test seeds rows with insertRow, opens the
 * kind through KindUnderTest, searches by searchFor, by keystrokes or by searchChange, and
 * compares the ids shown, newest first, with the expected rows. Other tests check that a changed
 * document is written before the search and that other kinds' sets are left alone.
 */
#include "RecordsFixture.h"

#include "common/AppError.h"
#include "data/RecordSet.h"
#include "databound/FieldMemo.h"
#include "kinds/KindForm.h"
#include "records/KindRecords.h"
#include "records/RecordGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
// One search text and the rows it must find; the numbers count from 1, so row r stands for ids[r -
// 1].
struct SearchCase {
    const char* text;
    QList<int> rows; // the seeded rows found, by their number in the seed list, newest first
};
} // namespace

// Six declarations: the text sits in searched columns (m18, m1..m17), in columns that are not
// searched (e, m19, m20), or nowhere.
TEST_P(RecordsOnEveryStore, SearchFindsSubstringsOfTheSearchedColumnsOnlyNewestFirst) {
    // Rows 3 and 5 hold text only in columns the search skips, so only the empty search shows
    // them.
    const QList<QVariantMap> seed = {
        {{"m7", "xxabcxx"}},
        {{"m18", QStringLiteral("前缀ABC后缀")}},
        {{"e1", "abc"}, {"m19", "abc"}, {"c1", 1}},
        {{"m1", "O'Brien 50%off"}},
        {{"m20", "only"}},
        {{"m17", "a_c"}},
    };
    QList<qint64> ids;
    for (const auto& row : seed)
        ids << insertRow("jk1", row);

    // The expectations treat % and _ as wildcards: "a%c" and "a_c" find abc in row 1, ABC in row 2
    // and a_c in row 6, and "%" finds every row with a searched column filled (6, 4, 2, 1). A
    // quote is matched as text, case does not matter, and empty text finds all six.
    const SearchCase cases[] = {
        {"abc", {2, 1}},  {"ABC", {2, 1}}, {"a%c", {6, 2, 1}}, {"a_c", {6, 2, 1}},
        {"O'Brien", {4}}, {"'", {4}},      {"50%", {4}},       {"%", {6, 4, 2, 1}},
        {"only", {}},     {"前缀", {2}},   {"zzz", {}},        {"", {6, 5, 4, 3, 2, 1}},
    };
    KindUnderTest k(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        k.searchFor(QString::fromUtf8(c.text));
        QList<qint64> expected;
        for (int r : c.rows)
            expected << ids[r - 1];
        EXPECT_EQ(k.ids(), expected);
        // The first found row becomes current; with nothing found the current row is -1.
        EXPECT_EQ(k.set->currentRow(), expected.isEmpty() ? -1 : 0);
        k.expectInStep();
    }
}

TEST_P(RecordsOnEveryStore, SearchRunsAtEveryKeystrokeAndShowsTheFirstFoundInTheForm) {
    const qint64 a = insertRow("jk1", {{"m3", "alpha"}});
    const qint64 b = insertRow("jk1", {{"m3", "alps"}});
    const qint64 c = insertRow("jk1", {{"m3", "beta"}});
    KindUnderTest k(1);
    k.showList();
    QTest::keyClick(k.search(), 'a');
    k.waitForSearch();
    EXPECT_EQ(k.ids(), (QList<qint64>{c, b, a}));
    QTest::keyClick(k.search(), 'l');
    k.waitForSearch();
    EXPECT_EQ(k.ids(), (QList<qint64>{b, a}));
    QTest::keyClick(k.search(), 'p');
    // Two keys before one wait: only the result for "alph" is checked, which leaves alpha alone
    // and shows it in the form.
    QTest::keyClick(k.search(), 'h');
    k.waitForSearch();
    EXPECT_EQ(k.ids(), (QList<qint64>{a}));
    EXPECT_EQ(k.form->memo("m3")->toPlainText(), "alpha");
    QTest::keyClick(k.search(), Qt::Key_Backspace);
    QTest::keyClick(k.search(), Qt::Key_Backspace);
    k.waitForSearch();
    EXPECT_EQ(k.ids(), (QList<qint64>{b, a}));
    // After two backspaces the text is "al", and the form follows the new first found row, alps.
    EXPECT_EQ(k.form->memo("m3")->toPlainText(), "alps");
    k.expectInStep();
}

// The amount in z22 and the date in z18 are not searched; the words in x1 and the note in z17 are,
// without regard to case.
TEST_P(RecordsOnEveryStore, ChequeSearchIgnoresTheAmountAndTheDate) {
    const qint64 words = insertRow("jk4", {{"x1", QStringLiteral("壹仟贰佰")}, {"z22", "1234.56"}});
    const qint64 note = insertRow("jk4", {{"z17", "note xyz"}, {"z18", "2024-05-06"}});
    KindUnderTest k(4);
    const std::pair<QString, QList<qint64>> cases[] = {{"1234", {}},
                                                       {"2024-05", {}},
                                                       {QStringLiteral("贰佰"), {words}},
                                                       {"XYZ", {note}},
                                                       {"", {note, words}}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        k.searchFor(text);
        EXPECT_EQ(k.ids(), expected);
    }
}

TEST_P(RecordsOnEveryStore, SearchTouchesOnlyItsOwnKind) {
    insertRow("jk1", {{"m1", "abc"}});
    insertRow("jk2", {{"b1", "xyz"}});
    insertRow("jk2", {{"b1", "abc"}});
    KindUnderTest one(1), two(2);
    two.searchFor("abc");
    // Kind 2 finds only its own "abc" row, while kind 1's set keeps its open statement and its
    // single row.
    EXPECT_EQ(two.set->rowCount(), 1);
    EXPECT_EQ(one.set->rowCount(), 1);
    EXPECT_EQ(one.set->sql(), one.def.openSql);
}

// A document changed but not written is written before the search closes the set.
TEST_P(RecordsOnEveryStore, SearchWritesAChangedDocumentFirst) {
    const qint64 a = insertRow("jk1", {{"m1", "a"}});
    KindUnderTest k(1);
    k.showForm();
    // Ctrl+A selects the memo's text so the typed word replaces "a"; "typ" only finds the row once
    // the typed text is stored.
    QTest::keyClick(k.form->memo("m1"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(k.form->memo("m1"), "typed");
    k.showList();
    k.searchFor("typ");
    EXPECT_EQ(stored("jk1", a, "m1").toString(), "typed");
    EXPECT_EQ(k.ids(), (QList<qint64>{a}));

    // A new document typed into the form is written too.
    k.showForm();
    QTest::mouseClick(k.form->addButton(), Qt::LeftButton);
    QTest::keyClicks(k.form->memo("m1"), "second");
    // The empty search must write the new document before it reloads, which leaves two rows both
    // stored and shown.
    k.searchFor("");
    EXPECT_EQ(storedIds("jk1").size(), 2);
    EXPECT_EQ(k.set->rowCount(), 2);
}

TEST_P(RecordsOnEveryStore, SearchDoesNotRunWhenTheChangedDocumentCannotBeWritten) {
    const qint64 a = insertRow("jk1", {{"m1", "a"}});
    insertRow("jk1", {{"m1", "b"}});
    KindUnderTest k(1);
    k.showForm();
    QTest::keyClick(k.form->memo("m1"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(k.form->memo("m1"), "typed");
    {
        // The row is changed on the connection "cnn" after the form loaded it, and the test
        // expects writing the form's edit to throw.
        QSqlQuery q(QSqlDatabase::database("cnn"));
        q.exec(QStringLiteral("update jk1 set m1 = 'elsewhere' where 编号 = %1").arg(a));
    }
    // None of the search may happen: the set stays open in Edit on its open statement with both
    // rows, and the memo and the stored row each keep their own text.
    EXPECT_THROW(k.records->searchChange("b"), AppError);
    EXPECT_TRUE(k.set->isOpen());
    EXPECT_EQ(k.set->sql(), k.def.openSql);
    EXPECT_EQ(k.set->rowCount(), 2);
    EXPECT_EQ(k.set->state(), RecordSet::State::Edit);
    EXPECT_EQ(k.form->memo("m1")->toPlainText(), "typed");
    EXPECT_EQ(stored("jk1", a, "m1").toString(), "elsewhere");
}
