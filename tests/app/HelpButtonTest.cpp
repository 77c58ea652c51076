#include "MainWindowFixture.h"

#include "app/TForm1.h"

#include <QToolButton>

// The version a clerk quotes to support is the one the project is built as.
TEST_F(MainWindowTest, HelpButtonNamesTheVersion) {
    start();
    auto* help = window->findChild<QToolButton*>("hlp");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->toolTip().contains(QStringLiteral("版本 " TRFP_EXPECTED_VERSION)))
        << help->toolTip().toStdString();
}
