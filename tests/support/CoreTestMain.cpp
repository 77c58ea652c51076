#include <QCoreApplication>
#include <gtest/gtest.h>

// The test programs of the layers without a window (common, amounts, the record layer) run with a
// core application only: a test that reaches for a widget, a font or the screen cannot link or
// fails, which keeps those layers standing on their own.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
