#include "MainWindowFixture.h"

#include "app/DocumentKind.h"
#include "app/TForm1.h"
#include "cheque/ChequeEntry.h"
#include "data/RecordSet.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"
#include "kinds/KindForm.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>
#include <QWheelEvent>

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

// Words edited by hand are the cheque's once saved: a save shows them as stored, they are what
// prints, and a later change of another field keeps them.
TEST_F(ChequeEntryTest, WordsEditedByHandSurviveTheSaveAndLaterEdits) {
    typeAmount(QStringLiteral("2.11"));
    ASSERT_EQ(words->toPlainText(), QStringLiteral("TWO AND CENTS ELEVEN ONLY."));
    words->setFocus();
    words->moveCursor(QTextCursor::End);
    QTest::keyClicks(words, QStringLiteral(" DOLLARS"));
    const QString byHand = QStringLiteral("TWO AND CENTS ELEVEN ONLY. DOLLARS");
    ASSERT_EQ(words->toPlainText(), byHand);

    QTest::mouseClick(cheque->saveButton(), Qt::LeftButton);
    const qint64 id = jk4qry->value(QStringLiteral("编号")).toLongLong();
    EXPECT_EQ(stored("jk4", id, "x1").toString(), byHand);
    EXPECT_EQ(words->toPlainText(), byHand);

    // Another field changed and saved: the words stay as the user left them.
    FieldEdit* payee = cheque->edit("z1");
    payee->setFocus();
    QTest::keyClicks(payee, QStringLiteral("ACME"));
    EXPECT_EQ(words->toPlainText(), byHand);
    QTest::mouseClick(cheque->saveButton(), Qt::LeftButton);
    EXPECT_EQ(stored("jk4", id, "z1").toString(), QStringLiteral("ACME"));
    EXPECT_EQ(stored("jk4", id, "x1").toString(), byHand);
    EXPECT_EQ(words->toPlainText(), byHand);
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('|').toStdString();
}

// A cheque saved with Chinese words is shown at the next start in the language the program
// starts with, but looking at it changes nothing: closing asks nothing, and moving about or
// saving other fields does not write the recomputed words.
TEST_F(ChequeEntryTest, ViewingAStoredChequeChangesNothing) {
    const qint64 first = insertRow("jk4", {{"z22", "3"}, {"x1", "叁圆整"}});
    const qint64 second = insertRow("jk4", {{"z22", "2.11"}, {"x1", "贰圆壹角壹分"}});
    window.reset(); // the next start of the program
    start();
    showTab(QStringLiteral("支票打印"));
    cheque = form(4);
    words = cheque->memo("x1");
    jk4qry = window->kind(4)->query();
    ASSERT_EQ(jk4qry->rowCount(), 2);

    EXPECT_EQ(words->toPlainText(), QStringLiteral("THREE ONLY."));
    EXPECT_FALSE(jk4qry->isModified());
    jk4qry->setCurrentRow(1);
    EXPECT_EQ(words->toPlainText(), QStringLiteral("TWO AND CENTS ELEVEN ONLY."));
    jk4qry->setCurrentRow(0);
    EXPECT_EQ(words->toPlainText(), QStringLiteral("THREE ONLY."));

    // A search typed: the list is read again, nothing is written.
    QLineEdit* search = cheque->searchEdit();
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("3"));
    QTest::keyClick(search, Qt::Key_Backspace);
    ASSERT_TRUE(QTest::qWaitFor([&] { return jk4qry->isOpen(); }, 10000));
    EXPECT_EQ(stored("jk4", first, "x1").toString(), QStringLiteral("叁圆整"));
    EXPECT_EQ(stored("jk4", second, "x1").toString(), QStringLiteral("贰圆壹角壹分"));

    // Another field of the cheque typed and saved: its words as stored stay in the store.
    jk4qry->locate(QStringLiteral("编号"), first);
    FieldEdit* payee = cheque->edit("z1");
    payee->setFocus();
    QTest::keyClicks(payee, QStringLiteral("ACME"));
    QTest::mouseClick(cheque->saveButton(), Qt::LeftButton);
    EXPECT_EQ(stored("jk4", first, "z1").toString(), QStringLiteral("ACME"));
    EXPECT_EQ(stored("jk4", first, "x1").toString(), QStringLiteral("叁圆整"));

    // Nothing typed since: closing asks no question and writes nothing.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(stored("jk4", first, "x1").toString(), QStringLiteral("叁圆整"));
    EXPECT_EQ(stored("jk4", second, "x1").toString(), QStringLiteral("贰圆壹角壹分"));
}

// Choosing the other language is the user's change of the words: they are written into the
// cheque and saved with it.
TEST_F(ChequeEntryTest, ChosenLanguageIsSavedWithTheCheque) {
    const qint64 id = insertRow("jk4", {{"z22", "3"}, {"x1", "叁圆整"}});
    jk4qry->close();
    jk4qry->open();
    jk4qry->locate(QStringLiteral("编号"), id);
    ASSERT_EQ(words->toPlainText(), QStringLiteral("THREE ONLY."));
    choose(cheque->chineseRadio());
    choose(cheque->englishRadio());
    EXPECT_TRUE(jk4qry->isModified());
    QTest::mouseClick(cheque->saveButton(), Qt::LeftButton);
    EXPECT_EQ(stored("jk4", id, "x1").toString(), QStringLiteral("THREE ONLY."));
}

TEST_F(ChequeEntryTest, EveryChangeOfTheDateByTheUserFillsTheDateField) {
    QDateEdit* szd = cheque->datePicker();
    FieldEdit* date = cheque->edit("z18");
    ASSERT_EQ(date->text(), QString());
    const QDate today(2026, 3, 10); // mid-month, so that a day up and down stays in the month
    {
        const QSignalBlocker quiet(szd); // as the program sets the picker, filling nothing
        szd->setDate(today);
    }
    ASSERT_EQ(date->text(), QString());

    szd->setFocus();
    szd->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(szd, Qt::Key_Up);
    EXPECT_EQ(szd->date(), today.addDays(1));
    EXPECT_EQ(date->text(), QLocale().toString(today.addDays(1), QLocale::ShortFormat));

    szd->setFocus();
    szd->setCurrentSection(QDateTimeEdit::DaySection);
    QWheelEvent wheel(QPointF(5, 5), szd->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(szd, &wheel);
    EXPECT_EQ(szd->date(), today);
    EXPECT_EQ(date->text(), QLocale().toString(today, QLocale::ShortFormat));
    EXPECT_EQ(jk4qry->value(QStringLiteral("z18")).toString(), date->text());
}

TEST(ChequeAmountText, ParsesAsTheLocaleWritesNumbers) {
    EXPECT_EQ(ChequeEntry::parseAmount(" 12.5 "), 12.5L);
    EXPECT_EQ(ChequeEntry::parseAmount("+3"), 3.0L);
    EXPECT_EQ(ChequeEntry::parseAmount(".5"), 0.5L);
    EXPECT_EQ(ChequeEntry::parseAmount("1E3"), 1000.0L);
    // Too small to tell from zero is zero; too large for a number is not a number.
    EXPECT_EQ(ChequeEntry::parseAmount("1e-5000"), 0.0L);
    for (const char* bad :
         {"", "-", "1.2.3", "1,000", "12a", "0x10", "inf", "nan", "1 2", "1e5000", "-1e5000"})
        EXPECT_FALSE(ChequeEntry::parseAmount(QString::fromLatin1(bad)).has_value()) << bad;
}

} // namespace
