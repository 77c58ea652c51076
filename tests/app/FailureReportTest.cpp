#include "FormControls.h"
#include "MainWindowFixture.h"

#include "app/TForm1.h"
#include "common/AppTitle.h"
#include "kinds/KindForm.h"

#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Failures that come when nobody is left to throw to (a decoder's late answer, a write made while
// the program itself changes a text) are shown in the standard error box all the same.
class FailureReportTest : public MainWindowTest {
protected:
    void expectStandardErrorBoxes(const QString& naming) {
        ASSERT_FALSE(prompter.messages.isEmpty());
        for (const Prompter::Message& m : prompter.messages) {
            EXPECT_EQ(m.caption, AppTitle::application());
            EXPECT_EQ(m.icon, Prompter::Icon::Stop);
            EXPECT_EQ(m.buttons, Prompter::Buttons::Ok);
            EXPECT_TRUE(m.text.contains(naming)) << m.text.toStdString();
        }
    }
};

TEST_F(FailureReportTest, AnOffsetFileThatCannotBeWrittenIsReportedAndTheTemplateStillLoads) {
    ASSERT_TRUE(QDir(install.path()).mkdir("config1.txt")); // a folder where the file should be
    start();
    expectStandardErrorBoxes(QStringLiteral("config1.txt"));
    // The load went on past the failed writes: offsets and the declaration's upright paper shown.
    EXPECT_EQ(Controls::hxEdit(*form(1))->text(), QStringLiteral("0"));
    EXPECT_EQ(Controls::zxEdit(*form(1))->text(), QStringLiteral("0"));
    EXPECT_TRUE(Controls::portraitRadio(*form(1))->isChecked());
}

TEST_F(FailureReportTest, APictureThatCannotBeDecodedIsReportedWhenItsAnswerArrives) {
    start();
    ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('|').toStdString();
    install.write("bad.jpg", "this is no picture");
    Controls::picturePathEdit(*form(1))->setText(install.file("bad.jpg"));
    EXPECT_TRUE(prompter.messages.isEmpty()); // decoded in a child process: the answer comes later
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.messages.isEmpty(); }, 30000));
    ASSERT_EQ(prompter.messages.size(), 1);
    expectStandardErrorBoxes(install.file("bad.jpg"));
}

} // namespace
