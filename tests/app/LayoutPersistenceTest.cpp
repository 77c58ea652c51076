#include "MainWindowFixture.h"

#include "../kinds/EditorHarness.h"
#include "app/TForm1.h"
#include "data/Database.h"
#include "kinds/KindForm.h"
#include "printing/PrintOutput.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

class LayoutPersistenceTest : public MainWindowTest {
protected:
    // Ends the program and starts it again on the same installation folder.
    void restart() {
        window->close();
        window.reset();
        Database::close();
        start();
    }
};

TEST_F(LayoutPersistenceTest, AMovedFieldKeepsItsPlaceOnlyOnceTheFormWasPrinted) {
    start();
    showTab(QStringLiteral("支票打印"));
    QWidget* z1 = form(4)->field("z1");
    const QPoint builtIn = z1->pos();
    drag(z1, Qt::ControlModifier, {10, 10}, {44, 21});
    const QPoint moved = z1->pos();
    ASSERT_EQ(moved, builtIn + QPoint(44, 21));

    // Moved, not printed: the next start shows the old place.
    restart();
    EXPECT_EQ(form(4)->field("z1")->pos(), builtIn);

    showTab(QStringLiteral("支票打印"));
    z1 = form(4)->field("z1");
    drag(z1, Qt::ControlModifier, {10, 10}, {44, 21});
    const QString pdf = install.file("cheque.pdf");
    window->printOutput().setPdfFile(pdf);
    QTest::mouseClick(form(4)->printButton(), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('|').toStdString();

    restart();
    EXPECT_EQ(form(4)->field("z1")->pos(), moved);
}

} // namespace
