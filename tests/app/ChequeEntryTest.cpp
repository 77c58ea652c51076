#include "MainWindowFixture.h"

#include "ChequeEntry.h"
#include "DocumentKind.h"
#include "FieldEdit.h"
#include "FieldMemo.h"
#include "KindForm.h"
#include "RecordSet.h"
#include "TForm1.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTest>

namespace {

class ChequeEntryTest : public MainWindowTest {
protected:
    void SetUp() override {
        start();
        showTab(QStringLiteral("支票打印"));
        cheque = form(4);
        amount = cheque->edit("z22");
        words = cheque->memo("x1");
        jk4qry = window->kind(4)->query();
    }
    // Types the amount as a user does, after selecting what the field holds.
    void typeAmount(const QString& text) {
        amount->setFocus();
        amount->selectAll();
        if (text.isEmpty())
            QTest::keyClick(amount, Qt::Key_Delete);
        else
            QTest::keyClicks(amount, text);
    }
    void choose(QRadioButton* language) { QTest::mouseClick(language, Qt::LeftButton); }

    KindForm* cheque = nullptr;
    FieldEdit* amount = nullptr;
    FieldMemo* words = nullptr;
    RecordSet* jk4qry = nullptr;
};

TEST_F(ChequeEntryTest, TypedAmountWritesWordsInTheChosenLanguageAndTheyAreSaved) {
    struct Case {
        const char* amount;
        bool english;
        const char* words;
    } cases[] = {
        {"1234.5", true, "ONE THOUSAND TWO HUNDRED  THIRTY FOUR AND CENTS FIFTY ONLY."},
        {"2.11", true, "TWO AND CENTS ELEVEN ONLY."},
        {"0", true, "ZERO ONLY."},
        {"0.5", true, " AND CENTS FIFTY ONLY."},
        {"-5.25", true, "MINUS FIVE AND CENTS TWENTY FIVE ONLY."},
        {"1234.56", false, "壹仟贰佰叁拾肆圆伍角陆分"},
        {"1.05", false, "壹圆零伍分"},
    };
    EXPECT_TRUE(cheque->englishRadio()->isChecked()); // every start begins with English
    for (const Case& c : cases) {
        choose(c.english ? cheque->englishRadio() : cheque->chineseRadio());
        typeAmount(QString::fromUtf8(c.amount));
        EXPECT_EQ(words->toPlainText(), QString::fromUtf8(c.words)) << c.amount;
        // Typing put the cheque into editing, so the words are part of the row to be saved.
        EXPECT_NE(jk4qry->state(), RecordSet::State::Browse);
        EXPECT_EQ(jk4qry->value(jk4qry->currentRow(), jk4qry->columnIndex("x1")).toString(),
                  QString::fromUtf8(c.words));
    }
    jk4qry->post();
    const qint64 id = jk4qry->value(jk4qry->currentRow(), jk4qry->columnIndex("编号")).toLongLong();
    EXPECT_EQ(stored("jk4", id, "x1").toString(), QStringLiteral("壹圆零伍分"));
    EXPECT_EQ(stored("jk4", id, "z22").toString(), QStringLiteral("1.05"));
    // The one text on the way that is no number: the sign typed alone.
    EXPECT_EQ(prompter.texts(), QStringList({"'-' is not a valid floating point value"}));
}

TEST_F(ChequeEntryTest, SwitchingLanguageRewritesWordsOnlyWithAnAmount) {
    words->setPlainText(QStringLiteral("by hand"));
    choose(cheque->chineseRadio());
    EXPECT_EQ(words->toPlainText(), QStringLiteral("by hand"));

    typeAmount(QStringLiteral("2.11"));
    EXPECT_EQ(words->toPlainText(), QStringLiteral("贰圆壹角壹分"));
    choose(cheque->englishRadio());
    EXPECT_EQ(words->toPlainText(), QStringLiteral("TWO AND CENTS ELEVEN ONLY."));
    choose(cheque->chineseRadio());
    EXPECT_EQ(words->toPlainText(), QStringLiteral("贰圆壹角壹分"));

    // Words edited by hand stay until the amount or the language changes: a click on the
    // language already chosen is no change.
    words->setFocus();
    words->selectAll();
    QTest::keyClicks(words, QStringLiteral("by hand again"));
    choose(cheque->chineseRadio());
    EXPECT_EQ(words->toPlainText(), QStringLiteral("by hand again"));
    choose(cheque->englishRadio());
    EXPECT_EQ(words->toPlainText(), QStringLiteral("TWO AND CENTS ELEVEN ONLY."));
    choose(cheque->englishRadio());
    EXPECT_EQ(words->toPlainText(), QStringLiteral("TWO AND CENTS ELEVEN ONLY."));
    choose(cheque->chineseRadio());

    // Emptying the amount leaves the words as they are.
    typeAmount(QString());
    EXPECT_EQ(amount->text(), QString());
    EXPECT_EQ(words->toPlainText(), QStringLiteral("贰圆壹角壹分"));
}

// A text that is no number keeps the words; an amount too large for the English words leaves
// the close alone, so that no words of an earlier amount stand beside it.
TEST_F(ChequeEntryTest, AmountThatCannotBeConvertedIsReported) {
    typeAmount(QStringLiteral("7"));
    ASSERT_EQ(words->toPlainText(), QStringLiteral("SEVEN ONLY."));

    typeAmount(QStringLiteral("a"));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("'a' is not a valid floating point value"));
    EXPECT_EQ(prompter.messages[0].icon, Prompter::Icon::Stop);
    EXPECT_EQ(amount->text(), QStringLiteral("a"));
    EXPECT_EQ(words->toPlainText(), QStringLiteral("SEVEN ONLY."));

    // Every keystroke of a text that is no number says so again.
    QTest::keyClicks(amount, QStringLiteral("bc"));
    EXPECT_EQ(prompter.messages.size(), 3);
    EXPECT_EQ(prompter.messages[2].text, QStringLiteral("'abc' is not a valid floating point value"));

    prompter.clear();
    choose(cheque->chineseRadio());
    typeAmount(QStringLiteral("10000000000000000"));
    ASSERT_FALSE(prompter.messages.isEmpty());
    EXPECT_EQ(prompter.messages.last().text, QStringLiteral("输入数字超出精度，不能转换！"));
    EXPECT_EQ(prompter.messages.last().icon, Prompter::Icon::Warning);
    // The words of the last amount that could be written (1000000000000000, one digit less).
    EXPECT_EQ(words->toPlainText(), QStringLiteral("壹仟万亿圆整"));

    prompter.clear();
    choose(cheque->englishRadio());
    typeAmount(QStringLiteral("1e18"));
    ASSERT_FALSE(prompter.messages.isEmpty());
    EXPECT_EQ(prompter.messages.last().text, QStringLiteral("输入数字超出精度，不能转换！"));
    EXPECT_EQ(words->toPlainText(), QStringLiteral(" ONLY."));
    EXPECT_EQ(amount->text(), QStringLiteral("1e18"));
}

TEST_F(ChequeEntryTest, AnotherCurrentChequeShowsItsWordsInTheCurrentLanguage) {
    jk4qry->close();
    insertRow("jk4", {{"z22", "2.11"}, {"x1", "贰圆壹角壹分"}});
    insertRow("jk4", {{"z22", "2.11"}, {"x1", "贰圆壹角壹分"}});
    insertRow("jk4", {{"z22", "3"}, {"x1", "叁圆整"}});
    jk4qry->open();
    ASSERT_EQ(jk4qry->rowCount(), 3);
    for (int row : {0, 1, 2, 1}) {
        jk4qry->setCurrentRow(row);
        const QString expected = jk4qry->value(row, jk4qry->columnIndex("z22")).toString() == "3"
                                     ? QStringLiteral("THREE ONLY.")
                                     : QStringLiteral("TWO AND CENTS ELEVEN ONLY.");
        EXPECT_EQ(words->toPlainText(), expected) << row;
        // Shown for a row that is only browsed: display only, nothing to save.
        EXPECT_EQ(jk4qry->state(), RecordSet::State::Browse);
        EXPECT_FALSE(jk4qry->isModified());
    }
}

TEST_F(ChequeEntryTest, PickedDateFillsTheDateFieldOfANewCheque) {
    // Showing the tab started a new cheque; without a change it is dropped again.
    jk4qry->cancel();
    ASSERT_EQ(jk4qry->state(), RecordSet::State::Browse);
    ASSERT_EQ(jk4qry->rowCount(), 0);
    // Today is set at start without filling the date field.
    EXPECT_EQ(cheque->datePicker()->date(), QDate::currentDate());
    EXPECT_EQ(cheque->edit("z18")->text(), QString());

    const QDate picked(2026, 3, 9);
    emit cheque->datePicker()->calendarWidget()->clicked(picked);
    EXPECT_EQ(jk4qry->state(), RecordSet::State::Insert);
    EXPECT_EQ(cheque->edit("z18")->text(), QLocale().toString(picked, QLocale::ShortFormat));
    EXPECT_TRUE(cheque->edit("z18")->hasFocus());
    EXPECT_EQ(jk4qry->value(jk4qry->currentRow(), jk4qry->columnIndex("z18")).toString(),
              QLocale().toString(picked, QLocale::ShortFormat));
}

TEST(ChequeAmountText, ParsesAsTheLocaleWritesNumbers) {
    EXPECT_EQ(ChequeEntry::parseAmount(" 12.5 "), 12.5L);
    EXPECT_EQ(ChequeEntry::parseAmount("+3"), 3.0L);
    EXPECT_EQ(ChequeEntry::parseAmount(".5"), 0.5L);
    EXPECT_EQ(ChequeEntry::parseAmount("1E3"), 1000.0L);
    for (const char* bad : {"", "-", "1.2.3", "1,000", "12a", "0x10", "inf", "nan", "1 2"})
        EXPECT_FALSE(ChequeEntry::parseAmount(QString::fromLatin1(bad)).has_value()) << bad;
}

} // namespace
