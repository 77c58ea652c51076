// Field controls keep texts of any length: a one-line field beyond Qt's default limit of 32,767
// characters, and a memo holding one line of 1 MB, whether the text comes from the store or is
// pasted, and whatever is typed afterwards.

#include "DataTestSupport.h"
#include "data/RecordSet.h"
#include "databound/DataSource.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <functional>

namespace {

// A text of `n` characters that shows where any piece of it went missing: running numbers,
// Chinese and blanks, no line break.
QString longText(int n) {
    QString s;
    s.reserve(n + 16);
    for (int i = 0; s.size() < n; ++i)
        s += QStringLiteral("%1号货物 ").arg(i);
    s.truncate(n);
    return s;
}

// Equal texts, or where they part (a failure does not print a megabyte).
::testing::AssertionResult same(const QString& actual, const QString& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure()
           << actual.size() << " characters instead of " << expected.size() << ", first difference at " << at;
}

class LongTextTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        set.setSql("select * from jk1 order by 编号");
        set.setBaseTable("jk1", "编号");
        edit = new FieldEdit(&form);
        edit->setGeometry(0, 0, 339, 23);
        memo = new FieldMemo(&form);
        memo->setGeometry(0, 30, 422, 368);
        source.bind(edit, "e9");
        source.bind(memo, "m6");
        form.resize(450, 420);
        form.show();
    }
    void TearDown() override {
        set.close();
        StoreTest::TearDown();
    }
    QString text(QWidget* w) const { return w == edit ? edit->text() : memo->toPlainText(); }
    void moveToEnd(QWidget* w) {
        if (w == edit)
            edit->end(false);
        else
            memo->moveCursor(QTextCursor::End);
    }

public: // the case tables reach the controls through the fixture
    QWidget form;
    RecordSet set{"jk1qry"};
    DataSource source{"jk1dst", &set};
    FieldEdit* edit;
    FieldMemo* memo;
};

TEST_F(LongTextTest, OneLineFieldKeepsTextsBeyondQtsLimit) {
    const struct {
        const char* name;
        const char* column;
        std::function<QWidget*(LongTextTest&)> control;
        int length;
    } cases[] = {
        {"edit, just past Qt's limit", "e9", [](LongTextTest& t) { return t.edit; }, 32768},
        {"edit, 70,000 characters", "e9", [](LongTextTest& t) { return t.edit; }, 70000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = c.control(*this);
        const QString stored = longText(c.length);
        set.close();
        exec("delete from jk1");
        exec(QStringLiteral("insert into jk1 (%1) values (?)").arg(c.column), {stored});
        set.open();

        // Shown whole, and a key typed at its end adds to the whole text.
        EXPECT_TRUE(same(text(w), stored));
        w->setFocus();
        moveToEnd(w);
        QTest::keyClick(w, Qt::Key_X);
        set.UpdateBatch();
        QStringList rows = column(QStringLiteral("select %1 from jk1").arg(c.column));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(same(rows[0], stored + "x"));

        // Pasted whole into a new document's empty field.
        set.Append();
        QApplication::clipboard()->setText(stored);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(same(text(w), stored));
        set.UpdateBatch();
        rows = column(QStringLiteral("select %1 from jk1 order by 编号").arg(c.column));
        ASSERT_EQ(rows.size(), 2);
        EXPECT_TRUE(same(rows[0], stored + "x"));
        EXPECT_TRUE(same(rows[1], stored));
    }
}

// A memo holding one line of 1 MB lays out only what its box can show, keeps the rest and stores
// it whole; edits that reach the end of the shown part reach the end of the text.
TEST_F(LongTextTest, MemoKeepsAMegabyteLineWhole) {
    const QString text = longText(1 << 20);
    const qsizetype shown = FieldMemo::shownLength;
    const QString rest = text.mid(shown);
    const struct {
        const char* name;
        std::function<void(LongTextTest&)> action;
        QString stored;    // the memo's column afterwards
        QString clipboard; // null: not looked at
    } cases[] = {
        {"nothing", [](LongTextTest&) {}, text, {}},
        {"a key at the end of the box",
         [](LongTextTest& t) {
             QTest::keyClick(t.memo, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClick(t.memo, Qt::Key_X);
         },
         text.left(shown) + "x" + rest,
         {}},
        {"a key at the start",
         [](LongTextTest& t) {
             QTest::keyClick(t.memo, Qt::Key_Home, Qt::ControlModifier);
             QTest::keyClick(t.memo, Qt::Key_X);
         },
         "x" + text,
         {}},
        {"select all, copy, delete",
         [](LongTextTest& t) {
             QTest::keyClick(t.memo, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(t.memo, Qt::Key_C, Qt::ControlModifier);
             QTest::keyClick(t.memo, Qt::Key_Delete);
             // Undo cannot bring back the shown part without the rest.
             QTest::keyClick(t.memo, Qt::Key_Z, Qt::ControlModifier);
         },
         QString(), text},
        {"cut from the tenth character to the end",
         [](LongTextTest& t) {
             QTest::keyClick(t.memo, Qt::Key_Home, Qt::ControlModifier);
             for (int i = 0; i < 10; ++i)
                 QTest::keyClick(t.memo, Qt::Key_Right);
             QTest::keyClick(t.memo, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
             QTest::keyClick(t.memo, Qt::Key_X, Qt::ControlModifier);
         },
         text.left(10), text.mid(10)},
        {"cleared by the program while editing",
         [](LongTextTest& t) {
             t.set.Edit();
             t.memo->clear();
         },
         QString(),
         {}},
        {"a short paste at the start",
         [](LongTextTest& t) {
             QApplication::clipboard()->setText(QStringLiteral("粘贴"));
             QTest::keyClick(t.memo, Qt::Key_Home, Qt::ControlModifier);
             QTest::keyClick(t.memo, Qt::Key_V, Qt::ControlModifier);
         },
         "粘贴" + text,
         {}},
        {"the whole text pasted again after the tenth character",
         [text](LongTextTest& t) {
             QApplication::clipboard()->setText(text);
             QTest::keyClick(t.memo, Qt::Key_Home, Qt::ControlModifier);
             for (int i = 0; i < 10; ++i)
                 QTest::keyClick(t.memo, Qt::Key_Right);
             QTest::keyClick(t.memo, Qt::Key_V, Qt::ControlModifier);
         },
         text.left(10) + text + text.mid(10),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set.close();
        exec("delete from jk1");
        exec("insert into jk1 (m6) values (?)", {text});
        set.open();
        QApplication::clipboard()->clear();
        memo->setFocus();

        EXPECT_TRUE(same(memo->toPlainText(), text));
        // What is laid out stays within what a box could ever show (a few thousand characters
        // fill the largest), far below the whole text.
        EXPECT_LE(memo->document()->characterCount(), 65536);

        c.action(*this);
        EXPECT_TRUE(same(memo->toPlainText(), c.stored));
        EXPECT_LE(memo->document()->characterCount(), 65536);
        set.UpdateBatch();
        const QStringList rows = column("select ifnull(m6, '') from jk1");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(same(rows[0], c.stored));
        if (!c.clipboard.isNull())
            EXPECT_TRUE(same(QApplication::clipboard()->text(), c.clipboard));
    }

    // Pasted whole into a new document's empty memo.
    set.Append();
    QApplication::clipboard()->setText(text);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(same(memo->toPlainText(), text));
    set.UpdateBatch();
    const QStringList rows = column("select m6 from jk1 order by 编号 desc limit 1");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(same(rows[0], text));
}

// The one-line field holds a megabyte the same way: only the start is given to the line edit (Qt
// shapes its whole line again at every paint), the rest is kept and every edit keeps the text whole.
TEST_F(LongTextTest, OneLineFieldKeepsAMegabyteWhole) {
    const QString text = longText(1 << 20);
    const qsizetype shown = FieldEdit::shownLength;
    const QString rest = text.mid(shown);
    const struct {
        const char* name;
        std::function<void(LongTextTest&)> action;
        QString stored;    // the field's column afterwards
        QString clipboard; // null: not looked at
    } cases[] = {
        {"nothing", [](LongTextTest&) {}, text, {}},
        {"a key at the end of the shown part",
         [](LongTextTest& t) {
             t.edit->end(false);
             QTest::keyClick(t.edit, Qt::Key_X);
         },
         text.left(shown) + "x" + rest,
         {}},
        {"a key at the start",
         [](LongTextTest& t) {
             t.edit->home(false);
             QTest::keyClick(t.edit, Qt::Key_X);
         },
         "x" + text,
         {}},
        {"select all, copy, delete, undo",
         [](LongTextTest& t) {
             QTest::keyClick(t.edit, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(t.edit, Qt::Key_C, Qt::ControlModifier);
             QTest::keyClick(t.edit, Qt::Key_Delete);
             // Undo cannot bring back the shown part without the rest.
             QTest::keyClick(t.edit, Qt::Key_Z, Qt::ControlModifier);
         },
         QString(), text},
        {"select all and type over it",
         [](LongTextTest& t) {
             QTest::keyClick(t.edit, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(t.edit, Qt::Key_Y);
         },
         QStringLiteral("y"),
         {}},
        {"cut from the tenth character to the end",
         [](LongTextTest& t) {
             t.edit->home(false);
             for (int i = 0; i < 10; ++i)
                 QTest::keyClick(t.edit, Qt::Key_Right);
             QTest::keyClick(t.edit, Qt::Key_End, Qt::ShiftModifier);
             QTest::keyClick(t.edit, Qt::Key_X, Qt::ControlModifier);
         },
         text.left(10), text.mid(10)},
        {"a short paste at the start",
         [](LongTextTest& t) {
             QApplication::clipboard()->setText(QStringLiteral("粘贴"));
             t.edit->home(false);
             QTest::keyClick(t.edit, Qt::Key_V, Qt::ControlModifier);
         },
         "粘贴" + text,
         {}},
        {"the whole text pasted again after the tenth character",
         [text](LongTextTest& t) {
             QApplication::clipboard()->setText(text);
             t.edit->home(false);
             for (int i = 0; i < 10; ++i)
                 QTest::keyClick(t.edit, Qt::Key_Right);
             QTest::keyClick(t.edit, Qt::Key_V, Qt::ControlModifier);
         },
         text.left(10) + text + text.mid(10),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set.close();
        exec("delete from jk1");
        exec("insert into jk1 (e9) values (?)", {text});
        set.open();
        QApplication::clipboard()->clear();
        edit->setFocus();

        EXPECT_TRUE(same(edit->text(), text));
        EXPECT_LE(edit->QLineEdit::text().size(), shown);

        c.action(*this);
        EXPECT_TRUE(same(edit->text(), c.stored));
        EXPECT_LE(edit->QLineEdit::text().size(), 2 * shown);
        set.UpdateBatch();
        const QStringList rows = column("select ifnull(e9, '') from jk1");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(same(rows[0], c.stored));
        if (!c.clipboard.isNull())
            EXPECT_TRUE(same(QApplication::clipboard()->text(), c.clipboard));
    }
}

} // namespace
