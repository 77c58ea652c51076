// The form tabs as a new clerk meets them: where the cursor waits, what the window says after a
// save or a print, and the keys that move between the tabs.

#include "FormControls.h"
#include "MainWindowFixture.h"

#include "app/DocumentKind.h"
#include "app/TForm1.h"
#include "data/RecordSet.h"
#include "databound/FieldEdit.h"
#include "kinds/KindForm.h"
#include "kinds/ListTab.h"
#include "printing/PrintOutput.h"
#include "records/RecordGrid.h"
#include "store/Database.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

namespace {

class FormTabTest : public InstalledWindowTest {
protected:
    int tabIndex(const QString& caption) const {
        for (int i = 0; i < window->pages()->count(); ++i)
            if (window->pages()->tabText(i) == caption)
                return i;
        return -1;
    }
    QString status() const { return window->statusBar()->currentMessage(); }
    // The highest number the kind's table has handed out, read from the store itself.
    static QString newestNumber(const QString& table) {
        QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
        EXPECT_TRUE(q.exec(QStringLiteral("select max(编号) from %1").arg(table)) && q.next());
        return q.value(0).toString();
    }
};

TEST_F(FormTabTest, AFormTabOpensWithTheCursorInItsFirstField) {
    start();
    // The tab in front at the start, then every form tab as it is brought to the front.
    const struct {
        const char* caption;
        int kind;
        const char* first;
    } tabs[] = {{"进出口申报单", 1, "e1"}, {"进口准照", 2, "a1"}, {"附件", 3, "f1"}, {"支票打印", 4, "z23"}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.caption);
        showTab(QString::fromUtf8(t.caption));
        KindForm* f = form(t.kind);
        ASSERT_EQ(f->firstField(), f->field(QString::fromLatin1(t.first)));
        EXPECT_EQ(QApplication::focusWidget(), f->field(QString::fromLatin1(t.first)));
        // The first keys typed go into the document, not into the print position.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        EXPECT_EQ(Controls::hxEdit(*f)->text(), QStringLiteral("0"));
        EXPECT_EQ(f->edit(QString::fromLatin1(t.first))->text(), QStringLiteral("12"));
    }

    // Back on a tab whose offset box the user had clicked: the cursor is in the first field again.
    showTab(QStringLiteral("进出口申报单"));
    Controls::hxEdit(*form(1))->setFocus();
    showTab(QStringLiteral("进口准照"));
    showTab(QStringLiteral("进出口申报单"));
    EXPECT_EQ(QApplication::focusWidget(), form(1)->field("e1"));
    // A field the user was typing in keeps the cursor.
    form(1)->field("e5")->setFocus();
    showTab(QStringLiteral("进出口申报单明细"));
    showTab(QStringLiteral("进出口申报单"));
    EXPECT_EQ(QApplication::focusWidget(), form(1)->field("e5"));
}

TEST_F(FormTabTest, SaveAndPrintSayWhatHappenedWithTheDocumentsNumber) {
    start();
    const qint64 id = insertRow(QStringLiteral("jk1"), {{QStringLiteral("e1"), QStringLiteral("old")}});
    window->kind(1)->query()->close();
    window->FormActivate();
    showTab(QStringLiteral("进出口申报单"));
    QLabel* number = Controls::numberLabel(*form(1));
    EXPECT_EQ(number->text(), QStringLiteral("编号\n%1").arg(id));
    EXPECT_TRUE(form(1)->findChild<QWidget*>(Catalogue::kind(1).toolPanel)->isAncestorOf(number));

    // A changed document.
    form(1)->edit("e1")->setFocus();
    QTest::keyClicks(form(1)->edit("e1"), QStringLiteral("x"));
    QTest::mouseClick(form(1)->saveButton(), Qt::LeftButton);
    EXPECT_EQ(status(), QStringLiteral("已保存：编号 %1").arg(id));

    // A new one gets its number from the store when it is saved.
    QTest::mouseClick(form(1)->addButton(), Qt::LeftButton);
    EXPECT_EQ(number->text(), QStringLiteral("编号\n新单据"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("new"));
    QTest::mouseClick(form(1)->saveButton(), Qt::LeftButton);
    const QString newest = newestNumber(QStringLiteral("jk1"));
    ASSERT_NE(newest, QString::number(id));
    EXPECT_EQ(status(), QStringLiteral("已保存：编号 %1").arg(newest));
    EXPECT_EQ(number->text(), QStringLiteral("编号\n%1").arg(newest));

    // Printed, to a PDF file standing in for the printer.
    const QString pdf = install.file(QStringLiteral("out.pdf"));
    window->printOutput().setPdfFile(pdf);
    window->statusBar()->clearMessage();
    QTest::mouseClick(Controls::printButton(*form(1)), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(status(), QStringLiteral("已打印：编号 %1").arg(newest));

    // Another document made current in the list shows its number.
    window->kind(1)->query()->setCurrentRow(0);
    EXPECT_EQ(number->text(),
              QStringLiteral("编号\n%1").arg(window->kind(1)->query()->value("编号").toString()));

    // A new document with nothing typed is dropped by 保存: nothing was saved, nothing is said.
    window->statusBar()->clearMessage();
    QTest::mouseClick(form(1)->addButton(), Qt::LeftButton);
    QTest::mouseClick(form(1)->saveButton(), Qt::LeftButton);
    EXPECT_EQ(status(), QString());
}

TEST_F(FormTabTest, BatchPrintAndUnsavedPrintSayWhichDocuments) {
    EXPECT_EQ(DocumentKind::printedText({"3", "5", "7"}), QStringLiteral("已打印 3 张：编号 3、5、7"));
    EXPECT_EQ(DocumentKind::printedText({""}), QStringLiteral("已打印：新单据（未保存，没有编号）"));
    QStringList many;
    for (int i = 1; i <= 12; ++i)
        many << QString::number(i);
    EXPECT_EQ(DocumentKind::printedText(many),
              QStringLiteral("已打印 12 张：编号 1、2、3、4、5、6、7、8、9、10 等"));
}

TEST_F(FormTabTest, CtrlTabAndCtrlShiftTabLeaveAListGrid) {
    start();
    insertRow(QStringLiteral("jk1"), {{QStringLiteral("e1"), QStringLiteral("one")}});
    window->kind(1)->query()->close();
    window->FormActivate();
    const int list = tabIndex(QStringLiteral("进出口申报单明细"));
    RecordGrid* grid = window->kind(1)->grid();

    // From the grid itself and from a cell being edited, forwards and backwards.
    const struct {
        const char* name;
        bool editing;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int to;
    } cases[] = {
        {"Ctrl+Tab", false, Qt::Key_Tab, Qt::ControlModifier, list + 1},
        {"Ctrl+Shift+Tab", false, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, list - 1},
        {"Ctrl+Tab in a cell", true, Qt::Key_Tab, Qt::ControlModifier, list + 1},
        {"Ctrl+Shift+Tab in a cell", true, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
         list - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showTab(QStringLiteral("进出口申报单明细"));
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QWidget* at = grid;
        if (c.editing) {
            QTest::keyClicks(grid, QStringLiteral("Z"));
            at = QApplication::focusWidget();
            ASSERT_NE(at, grid);
        }
        QTest::keyClick(at, c.key, c.mods);
        EXPECT_EQ(window->pages()->currentIndex(), c.to);
        // The cell typed into keeps what was typed.
        if (c.editing)
            EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("Z"));
        window->kind(1)->query()->cancel();
    }
}

} // namespace
