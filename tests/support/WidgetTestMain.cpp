#include "common/Fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

// The test programs of the modules with windows run with a real QApplication on the offscreen
// platform, so that widgets, fonts, printers and dialogs behave as in the program.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::installSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
