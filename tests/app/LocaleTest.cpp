#include "MainWindowFixture.h"

#include "app/ChineseLocale.h"
#include "app/TForm1.h"
#include "databound/FieldEdit.h"
#include "kinds/KindForm.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLocale>

namespace {

class LocaleTest : public MainWindowTest {};

// Under an English system the program still speaks Chinese (China): the cheque's date, the
// calendar and the texts of Qt's own file and font dialogs.
TEST_F(LocaleTest, ChineseWhateverTheSystemsLanguage) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); // as such a system starts
    ChineseLocale::install();
    start();
    showTab(QStringLiteral("支票打印"));
    KindForm* cheque = form(4);

    emit cheque->datePicker()->calendarWidget()->clicked(QDate(2026, 12, 20));
    EXPECT_EQ(cheque->edit("z18")->text(), QStringLiteral("2026/12/20"));
    EXPECT_EQ(cheque->datePicker()->calendarWidget()->locale().language(), QLocale::Chinese);
    EXPECT_EQ(cheque->datePicker()->locale().territory(), QLocale::China);

    struct Text {
        const char* context;
        const char* english;
    };
    for (const Text& t : {Text{"QFileDialog", "Look in:"}, Text{"QFileDialog", "File &name:"},
                          Text{"QFontDialog", "Select Font"}}) {
        const QString shown = QCoreApplication::translate(t.context, t.english);
        EXPECT_NE(shown, QString::fromLatin1(t.english)) << t.context << ": " << t.english;
    }
}

} // namespace
