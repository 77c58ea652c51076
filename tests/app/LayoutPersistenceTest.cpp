// What a clerk fits to the paper (boxes moved and resized, fonts, the print position) and whether
// it outlives the program: a print stores it, and so does Yes to the question asked when the form
// tab is left or the program closed.

#include "FormControls.h"
#include "MainWindowFixture.h"
#include "TestStore.h"

#include "EditorHarness.h"
#include "app/TForm1.h"
#include "common/Gbk.h"
#include "common/IniFile.h"
#include "common/InstallDir.h"
#include "databound/FieldEdit.h"
#include "kinds/KindForm.h"
#include "kinds/LayoutFile.h"
#include "preview/CalibrationAdjust.h"
#include "printing/PrintOutput.h"
#include "store/Database.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString kQuestion = QStringLiteral("版面或打印位置已修改，是否保存？");

class LayoutPersistenceTest : public InstalledWindowTest {
protected:
    // Ends the program and starts it again on the same installation folder.
    void restart() {
        ASSERT_TRUE(window->close());
        window.reset();
        Database::close();
        start();
    }
    // The questions about layouts and print positions asked so far.
    QList<Prompter::Message> questions() const {
        QList<Prompter::Message> out;
        for (const Prompter::Message& m : prompter.messages)
            if (m.text == kQuestion)
                out << m;
        return out;
    }
    QByteArray fileBytes(const QString& name) const {
        QFile f(install.file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray layoutBytes(int kind) const {
        return fileBytes(QStringLiteral("Kdini/") + Catalogue::kind(kind).templateName + ".ini");
    }
    // Types into a box as the user does: everything selected, then the keys.
    static void typeInto(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    static QPoint builtIn(int kind, const char* name) {
        return Catalogue::field(Catalogue::kind(kind), QString::fromLatin1(name))->pos;
    }
    static QSize builtInSize(int kind, const char* name) {
        return Catalogue::field(Catalogue::kind(kind), QString::fromLatin1(name))->size;
    }
    // A column of the kind's template row as stored.
    static QVariant templateRow(int kind, const QString& column) {
        QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
        q.prepare(QStringLiteral("select \"%1\" from djmc where 单据名称 = ?").arg(column));
        q.addBindValue(Catalogue::kind(kind).templateName);
        EXPECT_TRUE(q.exec() && q.next());
        return q.value(0);
    }
};

TEST_F(LayoutPersistenceTest, AMoveAnsweredNoIsLostAndAPrintKeepsIt) {
    start();
    showTab(QStringLiteral("支票打印"));
    QWidget* z1 = form(4)->field("z1");
    drag(z1, Qt::ControlModifier, {10, 10}, {44, 21});
    const QPoint moved = builtIn(4, "z1") + QPoint(44, 21);
    ASSERT_EQ(z1->pos(), moved);

    // Moved, not printed, and the question answered No: the next start shows the old place.
    prompter.answer(Prompter::Answer::No);
    restart();
    EXPECT_EQ(questions().size(), 1);
    EXPECT_EQ(form(4)->field("z1")->pos(), builtIn(4, "z1"));
    prompter.clear();

    showTab(QStringLiteral("支票打印"));
    z1 = form(4)->field("z1");
    drag(z1, Qt::ControlModifier, {10, 10}, {44, 21});
    const QString pdf = install.file("cheque.pdf");
    window->printOutput().setPdfFile(pdf);
    QTest::mouseClick(Controls::printButton(*form(4)), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('|').toStdString();

    // The print stored it: the close has nothing to ask.
    restart();
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(form(4)->field("z1")->pos(), moved);
}

// Every kind of change the clerk makes to fit the paper, kept by one Yes at the close.
TEST_F(LayoutPersistenceTest, MovesSizesFontsAndOffsetsAnsweredYesAtCloseOutliveTheProgram) {
    start();
    showTab(QStringLiteral("进出口申报单"));
    KindForm* decl = form(1);
    drag(decl->field("e5"), Qt::ControlModifier, {8, 8}, {30, 12});
    // Shift pressed near the bottom-right corner: that corner follows the mouse.
    QWidget* m3 = decl->field("m3");
    drag(m3, Qt::ShiftModifier, {m3->width() - 3, m3->height() - 3}, {20, 24});
    prompter.fontAnswer = QFont(QStringLiteral("新宋体"));
    prompter.fontAnswer->setPointSize(14);
    QTest::mouseDClick(decl->field("e6"), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    QTest::mouseRelease(decl->field("e6"), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    typeInto(Controls::hxEdit(*decl), QStringLiteral("7"));
    typeInto(Controls::zxEdit(*decl), QStringLiteral("-3"));
    QTest::mouseClick(Controls::portraitRadio(*decl), Qt::LeftButton);

    // The cheque's offsets, set by the calibration sheet's adjustment.
    form(4)->showSettings(CalibrationAdjust::adjusted(form(4)->settings(), 5, -4));

    ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('|').toStdString();
    restart();
    ASSERT_EQ(questions().size(), 1) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(questions()[0].caption, QStringLiteral("提示信息"));
    EXPECT_EQ(questions()[0].buttons, Prompter::Buttons::YesNoCancel);
    EXPECT_EQ(prompter.messages.size(), 1);

    decl = form(1);
    EXPECT_EQ(decl->field("e5")->pos(), builtIn(1, "e5") + QPoint(30, 12));
    EXPECT_EQ(decl->field("e5")->size(), builtInSize(1, "e5"));
    EXPECT_EQ(decl->field("m3")->geometry(), QRect(builtIn(1, "m3"), builtInSize(1, "m3") + QSize(20, 24)));
    EXPECT_EQ(decl->field("e6")->font().family(), QStringLiteral("新宋体"));
    EXPECT_EQ(decl->field("e6")->font().pixelSize(), 19); // 14 points at 96 pixels per inch
    EXPECT_EQ(Controls::hxEdit(*decl)->text(), QStringLiteral("7"));
    EXPECT_EQ(Controls::zxEdit(*decl)->text(), QStringLiteral("-3"));
    EXPECT_TRUE(Controls::portraitRadio(*decl)->isChecked());
    EXPECT_EQ(Controls::hxEdit(*form(4))->text(), QStringLiteral("5"));
    EXPECT_EQ(Controls::zxEdit(*form(4))->text(), QStringLiteral("-4"));
    // The offset files the print run reads were written from the stored offsets at the start.
    EXPECT_EQ(fileBytes("config1.txt"), QByteArray("X=7\r\nY=-3\r\n"));
    EXPECT_EQ(fileBytes("config4.txt"), QByteArray("X=5\r\nY=-4\r\n"));

    // Only the resized memo carries its size, after the keys every reader knows.
    const IniFile ini(install.file(QStringLiteral("Kdini/进口单1.ini")));
    EXPECT_EQ(ini.readInteger("m3", "width", 0), builtInSize(1, "m3").width() + 20);
    EXPECT_EQ(ini.readInteger("m3", "height", 0), builtInSize(1, "m3").height() + 24);
    EXPECT_FALSE(ini.value("e5", "width"));
    const QString text = Gbk::decode(layoutBytes(1));
    const qsizetype m3At = text.indexOf("[m3]");
    EXPECT_LT(text.indexOf("size=", m3At), text.indexOf("width=", m3At));

    // Stored and loaded again: nothing more to ask.
    prompter.clear();
    restart();
    EXPECT_TRUE(questions().isEmpty());
}

// Where the documents are on a server, the print position, the orientation and the form pictures
// stay at each PC: they belong to its printer and its disk. A PC new to the server starts from the
// server's rows, the settings the office shared until now; those rows are not changed again.
TEST_F(LayoutPersistenceTest, OnAServerStoreEachPcKeepsItsOwnPrintPositionAndPicture) {
    ServerDatabase server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    const auto serverRow = [&] {
        QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
        EXPECT_TRUE(q.exec("select 横向, 纵向, 方向, 单据图片 from djmc where 单据名称 = '支票'") &&
                    q.next());
        return QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString()};
    };
    install.write("database.ini", server.ini());
    start(); // the first PC on the server makes its tables

    // The office's settings as an older program kept them on the server, for every PC.
    const QStringList office{"9", "2", QStringLiteral("纵向"), QStringLiteral("/office/支票.bmp")};
    server.exec("update djmc set 横向 = 9, 纵向 = 2, 方向 = '纵向', 单据图片 = '/office/支票.bmp' "
                "where 单据名称 = '支票'");
    // This PC calibrates the cheque and chooses its own picture of it.
    form(4)->showSettings(CalibrationAdjust::adjusted(form(4)->settings(), 5, -4));
    QImage white(40, 30, QImage::Format_RGB32);
    white.fill(Qt::white);
    prompter.pictureAnswer = install.file("本机支票.bmp");
    ASSERT_TRUE(white.save(prompter.pictureAnswer));
    Controls::pictureButton(*form(4))->click();
    restart(); // Yes: the print position is stored
    EXPECT_EQ(Controls::hxEdit(*form(4))->text(), QStringLiteral("5"));
    EXPECT_EQ(Controls::zxEdit(*form(4))->text(), QStringLiteral("-4"));
    showTab(QStringLiteral("支票打印"));
    EXPECT_EQ(Controls::picturePathEdit(*form(4))->text(), prompter.pictureAnswer);
    EXPECT_EQ(serverRow(), office);

    // Another PC, new to the server: the office's settings, not the first PC's.
    window.reset();
    Database::close();
    TempInstall other;
    for (const Catalogue::KindDef& def : Catalogue::kinds())
        LayoutFile::writeBuiltinLayout(def);
    other.write("database.ini", server.ini());
    start();
    EXPECT_EQ(Controls::hxEdit(*form(4))->text(), QStringLiteral("9"));
    EXPECT_EQ(Controls::zxEdit(*form(4))->text(), QStringLiteral("2"));
    EXPECT_TRUE(Controls::landscapeRadio(*form(4))->isChecked());
    form(4)->showSettings(CalibrationAdjust::adjusted(form(4)->settings(), -1, 1));
    restart();
    EXPECT_EQ(Controls::hxEdit(*form(4))->text(), QStringLiteral("8"));
    EXPECT_EQ(serverRow(), office);

    // The first PC is as it left itself.
    window.reset();
    Database::close();
    InstallDir::set(install.path());
    start();
    EXPECT_EQ(Controls::hxEdit(*form(4))->text(), QStringLiteral("5"));
    EXPECT_EQ(Controls::zxEdit(*form(4))->text(), QStringLiteral("-4"));
    window.reset();
    Database::close();
}

// Leaving the form's tab asks about its change once; No keeps it on screen, unstored, and the
// same change is not asked about again, neither on the next tab change nor at the close.
TEST_F(LayoutPersistenceTest, LeavingTheFormTabAsksOncePerChange) {
    start();
    showTab(QStringLiteral("支票打印"));
    const QByteArray layoutBefore = layoutBytes(4);
    drag(form(4)->field("z1"), Qt::ControlModifier, {10, 10}, {20, 10});

    prompter.answer(Prompter::Answer::No);
    showTab(QStringLiteral("进出口申报单"));
    ASSERT_EQ(questions().size(), 1);
    EXPECT_EQ(questions()[0].buttons, Prompter::Buttons::YesNo);
    EXPECT_EQ(layoutBytes(4), layoutBefore);
    EXPECT_EQ(form(4)->field("z1")->pos(), builtIn(4, "z1") + QPoint(20, 10));

    // Back and away again, unchanged since the answer: no question.
    showTab(QStringLiteral("支票打印"));
    showTab(QStringLiteral("进口准照"));
    EXPECT_EQ(questions().size(), 1);

    // A new change is asked about; Yes stores it as a print would.
    showTab(QStringLiteral("支票打印"));
    drag(form(4)->field("z1"), Qt::ControlModifier, {10, 10}, {5, 5});
    Controls::zxEdit(*form(4))->setText(QStringLiteral("2"));
    showTab(QStringLiteral("附件"));
    EXPECT_EQ(questions().size(), 2);
    const IniFile ini(install.file(QStringLiteral("Kdini/支票.ini")));
    EXPECT_EQ(ini.readInteger("z1", "left", 0), builtIn(4, "z1").x() + 25);
    EXPECT_EQ(templateRow(4, QStringLiteral("纵向")).toInt(), 2);

    // Leaving a tab whose form nobody changed asks nothing; the close has nothing left either.
    showTab(QStringLiteral("进出口申报单"));
    showTab(QStringLiteral("进口准照"));
    prompter.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('|').toStdString();
}

// The documents are asked about first, then the forms; Cancel in the second keeps the program open
// and stores nothing of the forms, No closes it without storing them.
TEST_F(LayoutPersistenceTest, TheCloseAsksAboutDocumentsThenFormsAndCancelKeepsTheProgramOpen) {
    start();
    showTab(QStringLiteral("进出口申报单"));
    typeInto(form(1)->edit("e1"), QStringLiteral("typed"));
    drag(form(1)->field("e5"), Qt::ControlModifier, {8, 8}, {30, 12});
    typeInto(Controls::hxEdit(*form(1)), QStringLiteral("9"));
    const QByteArray layoutBefore = layoutBytes(1);

    prompter.answer(Prompter::Answer::No);
    prompter.answer(Prompter::Answer::Cancel);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(prompter.messages.size(), 2);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("当前单据有未保存的修改，是否保存？"));
    EXPECT_EQ(prompter.messages[1].text, kQuestion);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(layoutBytes(1), layoutBefore);
    EXPECT_EQ(form(1)->field("e5")->pos(), builtIn(1, "e5") + QPoint(30, 12));

    prompter.clear();
    prompter.answer(Prompter::Answer::No);
    prompter.answer(Prompter::Answer::No);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompter.messages.size(), 2);
    EXPECT_EQ(layoutBytes(1), layoutBefore);
    EXPECT_EQ(templateRow(1, QStringLiteral("横向")).toInt(), 0);
}

// An offset that is no number cannot be stored: Yes at the close says why and the program stays
// open with it; No then closes.
TEST_F(LayoutPersistenceTest, AnOffsetThatCannotBeStoredKeepsTheProgramOpen) {
    start();
    showTab(QStringLiteral("进口准照"));
    typeInto(Controls::hxEdit(*form(2)), QStringLiteral("abc"));
    prompter.answer(Prompter::Answer::Yes);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(prompter.messages.size(), 2) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(prompter.messages[1].icon, Prompter::Icon::Stop);
    EXPECT_TRUE(prompter.messages[1].text.contains(QStringLiteral("abc")));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(templateRow(2, QStringLiteral("横向")).toInt(), 0);

    prompter.clear();
    prompter.answer(Prompter::Answer::No);
    EXPECT_TRUE(window->close());
}

} // namespace
