#include "FormControls.h"
#include "PrintFixture.h"
#include "page/OffsetFile.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

namespace {
class OffsetFileWriterTest : public PrintFixture {};
} // namespace

TEST_F(OffsetFileWriterTest, EveryChangeWritesTheWholeFile) {
    KindForm& f = form(3);
    QList<QByteArray> written;
    // Runs after the writer (connected later), so it sees each write.
    QObject::connect(Controls::hxEdit(f), &QLineEdit::textChanged,
                     [&] { written << install.read("config3.txt"); });
    Controls::zxEdit(f)->setText("12");
    EXPECT_EQ(install.read("config3.txt"), QByteArray("X=0\r\nY=12\r\n"));

    Controls::hxEdit(f)->setFocus();
    Controls::hxEdit(f)->selectAll(); // the edit holds "0": typing replaces it
    written.clear();
    QTest::keyClicks(Controls::hxEdit(f), "-60");
    EXPECT_EQ(written, (QList<QByteArray>{"X=-\r\nY=12\r\n", "X=-6\r\nY=12\r\n", "X=-60\r\nY=12\r\n"}));

    // Setting the text an edit already holds is no change and writes nothing.
    QFile::remove(install.file("config3.txt"));
    Controls::hxEdit(f)->setText("-60");
    EXPECT_FALSE(QFile::exists(install.file("config3.txt")));

    // Any text goes into the file as it is, in GBK.
    Controls::zxEdit(f)->setText("五");
    EXPECT_EQ(install.read("config3.txt"), QByteArray("X=-60\r\nY=\xCE\xE5\r\n"));
}

TEST_F(OffsetFileWriterTest, ClearedEditIsRefilledWithZero) {
    KindForm& f = form(1);
    Controls::hxEdit(f)->setText("5");
    Controls::zxEdit(f)->setText("9");
    int writes = 0;
    QObject::connect(Controls::zxEdit(f), &QLineEdit::textChanged, [&] { ++writes; });
    Controls::zxEdit(f)->clear();
    EXPECT_EQ(Controls::zxEdit(f)->text(), "0");
    EXPECT_EQ(install.read("config1.txt"), QByteArray("X=5\r\nY=0\r\n"));
    EXPECT_EQ(writes, 2); // the clearing and the refill
}

TEST_F(OffsetFileWriterTest, FileThatCannotBeWrittenShowsTheErrorAndTheEditsKeepTheirText) {
    KindForm& f = form(2);
    QFile::remove(install.file("config2.txt"));
    ASSERT_TRUE(QDir(install.path()).mkdir("config2.txt")); // a folder where the file should be
    prompter.clear();
    Controls::hxEdit(f)->setText("15");
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].icon, Prompter::Icon::Stop);
    EXPECT_TRUE(prompter.messages[0].text.contains("config2.txt")) << prompter.messages[0].text.toStdString();
    EXPECT_EQ(Controls::hxEdit(f)->text(), "15");
    EXPECT_EQ(Controls::zxEdit(f)->text(), "0");
}
