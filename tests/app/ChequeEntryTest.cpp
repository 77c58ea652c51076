#include "FormControls.h"
#include "MainWindowFixture.h"
#include "PdfWords.h"

#include "amounts/AmountText.h"
#include "app/DocumentKind.h"
#include "app/KindPrinting.h"
#include "app/TForm1.h"
#include "cheque/ChequeEntry.h"
#include "common/AppError.h"
#include "data/RecordSet.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"
#include "kinds/KindForm.h"
#include "printing/PrintOutput.h"
#include "records/KindRecords.h"
#include "records/RecordGrid.h"
#include "store/Database.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFile>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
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
    static QString errorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const AppError& e) {
            return e.text();
        }
        return QStringLiteral("<no error>");
    }
    static int count(const QString& table) {
        QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
        EXPECT_TRUE(q.exec(QStringLiteral("select count(*) from %1").arg(table)) && q.next());
        return q.value(0).toInt();
    }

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

// A stored cheque shows the words it was saved with, whatever language was chosen before, and
// the language buttons follow them; words saved without any keep the choice, as a new cheque
// does. Looking changes nothing.
TEST_F(ChequeEntryTest, AStoredChequeShowsItsSavedWordsAndTheLanguageFollowsThem) {
    struct Case {
        const char* amount;
        const char* words;
        bool chinese;
    } cases[] = {
        {"1234.56", "壹仟贰佰叁拾肆圆伍角陆分", true},
        {"2.11", "TWO AND CENTS ELEVEN ONLY.", false},
        {"3", "THREE DOLLARS ONLY. 整", true}, // edited by hand: one Chinese character counts
        {"4", "贰圆整", true},                 // edited by hand to disagree: shown as saved
        {"5", "FIVE ONLY, BY HAND", false},
    };
    jk4qry->close();
    for (const Case& c : cases)
        insertRow("jk4", {{"z22", QString::fromUtf8(c.amount)}, {"x1", QString::fromUtf8(c.words)}});
    const qint64 noWords = insertRow("jk4", {{"z22", "6"}});
    jk4qry->open();
    ASSERT_EQ(jk4qry->rowCount(), 6);
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            ASSERT_TRUE(jk4qry->locate(QStringLiteral("z22"), QString::fromUtf8(c.amount)));
            EXPECT_EQ(words->toPlainText(), QString::fromUtf8(c.words)) << c.amount;
            EXPECT_EQ(cheque->chineseRadio()->isChecked(), c.chinese) << c.amount;
            EXPECT_EQ(cheque->englishRadio()->isChecked(), !c.chinese) << c.amount;
            EXPECT_FALSE(jk4qry->isModified()) << c.amount;
            // Without words the language stays as the cheque before left it.
            jk4qry->locate(QStringLiteral("编号"), noWords);
            EXPECT_EQ(words->toPlainText(), QString());
            EXPECT_EQ(cheque->chineseRadio()->isChecked(), c.chinese) << c.amount;
        }
    }
    // A new cheque keeps the choice; its typed amount is written in it.
    window->kind(4)->records()->addClick();
    EXPECT_TRUE(cheque->englishRadio()->isChecked());
    typeAmount(QStringLiteral("7"));
    EXPECT_EQ(words->toPlainText(), QStringLiteral("SEVEN ONLY."));
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('|').toStdString();
}

// A cheque saved in Chinese prints in Chinese after the program is started again.
TEST_F(ChequeEntryTest, ASavedChequePrintsAsItWasSavedAfterARestart) {
    typeAmount(QStringLiteral("1234.56"));
    choose(cheque->chineseRadio());
    ASSERT_EQ(words->toPlainText(), QStringLiteral("壹仟贰佰叁拾肆圆伍角陆分"));
    QTest::mouseClick(cheque->saveButton(), Qt::LeftButton);
    window.reset(); // 退出, and the next start
    start();
    showTab(QStringLiteral("支票打印"));
    cheque = form(4);

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("cheque.pdf"));
    window->printOutput().setPdfFile(pdf);
    QTest::mouseClick(Controls::printButton(*cheque), Qt::LeftButton);
    const QVector<Page> pages = readWords(pdf);
    ASSERT_EQ(pages.size(), 1);
    QString printed;
    for (const Word& w : pages[0].words)
        printed += w.text + QLatin1Char(' ');
    EXPECT_TRUE(printed.contains(QStringLiteral("壹仟贰佰叁拾肆圆伍角陆分"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("ONE"))) << printed.toStdString();
    EXPECT_TRUE(cheque->chineseRadio()->isChecked());
}

// An amount that is no number, or too large for words, leaves the cheque being edited: no way of
// saving or printing it gets past it, each says why, and the cheque is kept once mended.
TEST_F(ChequeEntryTest, AChequeWhoseAmountCannotBeWrittenIsNeitherSavedNorPrinted) {
    const qint64 other = insertRow("jk4", {{"z22", "5"}, {"x1", "FIVE ONLY."}});
    jk4qry->close();
    jk4qry->open();
    RecordGrid* grid = window->kind(4)->grid();
    KindRecords* records = window->kind(4)->records();
    KindPrinting* printing = window->kind(4)->printing();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("cheque.pdf"));
    window->printOutput().setPdfFile(pdf);

    struct Amount {
        const char* text;
        const char* problem;
    } amounts[] = {{"12a", "金额“12a”不是数字"}, {"1e18", "金额“1e18”超出精度，不能写成大写金额"}};
    for (const Amount& a : amounts) {
        SCOPED_TRACE(a.text);
        records->addClick();
        typeAmount(QStringLiteral("12"));
        typeAmount(QString::fromUtf8(a.text));
        prompter.clear();
        const QString amountText = QString::fromUtf8(a.text);
        const QString wordsBefore = words->toPlainText();
        const QString notSaved =
            QString::fromUtf8(a.problem) + QStringLiteral("，支票不能保存。请改正金额。");
        const QString notPrinted =
            QString::fromUtf8(a.problem) + QStringLiteral("，支票不能打印。请改正金额。");
        const struct {
            const char* way;
            std::function<void()> act;
            QString refusal;
        } ways[] = {
            {"保存", [&] { records->saveClick(); }, notSaved},
            {"another row",
             [&] {
                 grid->selectionModel()->setCurrentIndex(grid->model()->index(0, 0),
                                                         QItemSelectionModel::ClearAndSelect);
             },
             notSaved},
            {"search", [&] { records->searchChange(QStringLiteral("5")); }, notSaved},
            {"打印", [&] { printing->print(); }, notPrinted}, // the preview's 打印 too
        };
        for (const auto& w : ways) {
            SCOPED_TRACE(w.way);
            EXPECT_EQ(errorOf(w.act), w.refusal);
            EXPECT_EQ(jk4qry->state(), RecordSet::State::Insert);
            EXPECT_TRUE(jk4qry->isModified());
            EXPECT_EQ(amount->text(), amountText);
            EXPECT_EQ(words->toPlainText(), wordsBefore);
            EXPECT_FALSE(QFile::exists(pdf));
        }
        // Closing asks to save; Yes is refused the same way and the program stays open.
        prompter.answer(Prompter::Answer::Yes);
        EXPECT_FALSE(window->close());
        EXPECT_EQ(prompter.texts().mid(1), QStringList{notSaved});
        EXPECT_EQ(jk4qry->state(), RecordSet::State::Insert);
        EXPECT_EQ(count("jk4"), 1);
        prompter.clear();
        // The keystroke's own message stays as it was.
        QTest::keyClick(amount, Qt::Key_End);
        QTest::keyClicks(amount, QStringLiteral("x"));
        EXPECT_EQ(prompter.texts(),
                  QStringList{QStringLiteral("'%1x' is not a valid floating point value").arg(amountText)});
        prompter.clear();
        jk4qry->cancel();
    }
    // Mended, the cheque is saved and printed.
    records->addClick();
    typeAmount(QStringLiteral("12a"));
    typeAmount(QStringLiteral("12"));
    records->saveClick();
    EXPECT_EQ(count("jk4"), 2);
    printing->print();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(stored("jk4", other, "z22").toString(), QStringLiteral("5"));
}

// A cheque stored with a bad amount (typed in before this was checked) may be looked at and left,
// but neither printed nor exported, alone or in a batch, which names it.
TEST_F(ChequeEntryTest, AStoredChequeWithABadAmountIsNotPrinted) {
    const qint64 bad = insertRow("jk4", {{"z22", "12a"}, {"x1", "TWELVE ONLY."}});
    insertRow("jk4", {{"z22", "5"}, {"x1", "FIVE ONLY."}});
    jk4qry->close();
    jk4qry->open();
    ASSERT_TRUE(jk4qry->locate(QStringLiteral("编号"), bad));
    jk4qry->Edit();
    KindPrinting* printing = window->kind(4)->printing();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("cheques.pdf"));
    window->printOutput().setPdfFile(pdf);
    const QString refusal = QStringLiteral("金额“12a”不是数字，支票不能打印。请改正金额。");
    EXPECT_EQ(errorOf([&] { printing->print(); }), refusal);

    window->kind(4)->grid()->selectAll();
    EXPECT_EQ(errorOf([&] { printing->batch(RecordGrid::Batch::Print); }),
              QStringLiteral("单据编号 %1：%2").arg(bad).arg(refusal));
    prompter.saveAnswer = pdf;
    EXPECT_EQ(errorOf([&] { printing->batch(RecordGrid::Batch::Pdf); }),
              QStringLiteral("单据编号 %1：%2").arg(bad).arg(refusal));
    EXPECT_FALSE(QFile::exists(pdf));
    // Leaving it unchanged is no save.
    jk4qry->setCurrentRow(jk4qry->currentRow() == 0 ? 1 : 0);
    EXPECT_EQ(stored("jk4", bad, "z22").toString(), QStringLiteral("12a"));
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

// Looking at stored cheques after a start changes nothing: closing asks nothing, and moving
// about, searching or saving other fields does not write their words.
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

    EXPECT_EQ(words->toPlainText(), QStringLiteral("叁圆整"));
    EXPECT_FALSE(jk4qry->isModified());
    jk4qry->setCurrentRow(1);
    EXPECT_EQ(words->toPlainText(), QStringLiteral("贰圆壹角壹分"));
    jk4qry->setCurrentRow(0);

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
    ASSERT_EQ(words->toPlainText(), QStringLiteral("叁圆整"));
    ASSERT_TRUE(cheque->chineseRadio()->isChecked());
    choose(cheque->englishRadio());
    EXPECT_EQ(words->toPlainText(), QStringLiteral("THREE ONLY."));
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
    EXPECT_EQ(AmountText::parse(" 12.5 "), 12.5L);
    EXPECT_EQ(AmountText::parse("+3"), 3.0L);
    EXPECT_EQ(AmountText::parse(".5"), 0.5L);
    EXPECT_EQ(AmountText::parse("1E3"), 1000.0L);
    // Too small to tell from zero is zero; too large for a number is not a number.
    EXPECT_EQ(AmountText::parse("1e-5000"), 0.0L);
    for (const char* bad :
         {"", "-", "1.2.3", "1,000", "12a", "0x10", "inf", "nan", "1 2", "1e5000", "-1e5000"})
        EXPECT_FALSE(AmountText::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

} // namespace
