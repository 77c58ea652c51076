#include "common/IniFile.h"
#include "NamedPipe.h"
#include "TempInstall.h"
#include "common/AppError.h"
#include "common/Gbk.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>

namespace {

QByteArray crlf(const char* utf8) {
    return Gbk::encode(QString::fromUtf8(utf8).replace("\n", "\r\n"));
}

} // namespace

TEST(IniFile, WritesInPlaceAndKeepsEverythingElse) {
    TempInstall inst;
    // LF line ends, a comment, a foreign section, a foreign key, blank lines, odd spelling.
    inst.write("a.ini", Gbk::encode(QString::fromUtf8("; 用户的注释\n"
                                                      "[Other]\n"
                                                      "x=1\n"
                                                      "\n"
                                                      "[E5]\n"
                                                      "  Left = 10\n"
                                                      "colour=红\n"
                                                      "\n"
                                                      "[tail]\n"
                                                      "y=2\n")));
    IniFile ini(inst.file("a.ini"));
    EXPECT_EQ(ini.readInteger("e5", "LEFT", 0), 10); // names compared without case
    EXPECT_EQ(ini.readString("e5", "colour", ""), QString::fromUtf8("红"));
    ini.writeInteger("e5", "left", -3); // replaced where it stands, spelled as before, no blanks
    ini.writeInteger("e5", "top", 7);   // after the last key of its section
    ini.writeString("new", "name", QString::fromUtf8("宋体")); // new section at the end
    ini.save();
    EXPECT_EQ(inst.read("a.ini"), crlf("; 用户的注释\n"
                                       "[Other]\n"
                                       "x=1\n"
                                       "\n"
                                       "[E5]\n"
                                       "Left=-3\n"
                                       "colour=红\n"
                                       "top=7\n"
                                       "\n"
                                       "[tail]\n"
                                       "y=2\n"
                                       "[new]\n"
                                       "name=宋体\n"));
    // Read back through a new object: CR LF now, same values.
    IniFile again(inst.file("a.ini"));
    EXPECT_EQ(again.readInteger("E5", "left", 0), -3);
    EXPECT_EQ(again.readString("NEW", "Name", ""), QString::fromUtf8("宋体"));
    EXPECT_EQ(again.readInteger("other", "x", 0), 1);
}

// Lines the program does not rewrite go back as the bytes they were: a UTF-8 comment, a byte
// that is no GBK in a foreign section, GBK text; only the rewritten key line is encoded anew.
TEST(IniFile, LinesNotRewrittenKeepTheirBytes) {
    TempInstall inst;
    const QByteArray before = QByteArray("; \xe4\xb8\xad utf-8\r\n"
                                         "[foreign]\r\n"
                                         "k=\x81\r\n"
                                         "bad=\xff\xfe\x80\r\n") +
                              Gbk::encode(QString::fromUtf8("名=宋体\r\n")) +
                              QByteArray("[e1]\r\n"
                                         "left=1\r\n"
                                         "; \xe4\xb8\xad again\r\n");
    inst.write("a.ini", before);
    IniFile ini(inst.file("a.ini"));
    ini.writeInteger("e1", "left", 25);
    ini.save();
    QByteArray after = before;
    after.replace("left=1", "left=25");
    EXPECT_EQ(inst.read("a.ini").toHex(' '), after.toHex(' '));
}

TEST(IniFile, FirstOfTwoEqualSectionsOrKeysCounts) {
    TempInstall inst;
    inst.write("a.ini", "[s]\r\nk=1\r\nK=2\r\n[S]\r\nk=3\r\n");
    IniFile ini(inst.file("a.ini"));
    EXPECT_EQ(ini.readInteger("s", "k", 0), 1);
    ini.writeInteger("s", "k", 9);
    EXPECT_EQ(ini.toBytes(), QByteArray("[s]\r\nk=9\r\nK=2\r\n[S]\r\nk=3\r\n"));
}

TEST(IniFile, MissingFileReadsEmptyAndIsCreatedOnSave) {
    TempInstall inst;
    IniFile ini(inst.file("none.ini"));
    EXPECT_EQ(ini.readInteger("a", "b", 42), 42);
    EXPECT_EQ(ini.readString("a", "b", "dflt"), QString("dflt"));
    EXPECT_FALSE(ini.value("a", "b").has_value());
    ini.writeInteger("a", "b", 1);
    ini.save();
    EXPECT_EQ(inst.read("none.ini"), QByteArray("[a]\r\nb=1\r\n"));
}

TEST(IniFile, IntegerParsing) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"120", 120},       {"-15", -15},        {"+7", 7},
        {"0x20", 32},       {"0X1f", 31},        {"0x", {}},
        {"", {}},           {"abc", {}},         {"-", {}},
        {"12abc", {}},      {"0x-1", {}},        {"0x 1", {}},
        {"1 2", {}},        {"0xg", {}},         {"99999999999", {}},
        {"0xFFFFFFFF", -1}, {"0x100000000", {}}, {"-0x10", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniFile::parseInteger(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(IniFile, FailedSaveNamesTheFile) {
    TempInstall inst;
    inst.write("notadir", "x"); // a plain file where the folder should be
    const QString path = inst.file("notadir/a.ini");
    IniFile ini(path);
    ini.writeInteger("a", "b", 1);
    try {
        ini.save();
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
    }
}

// A folder, or a named pipe, where the layout file should be: read as empty (a pipe at once,
// although nobody writes into it) and never saved over.
TEST(IniFile, FileThatCannotBeReadIsNeverSavedOver) {
    TempInstall inst;
    const QString path = inst.file("locked.ini");
    for (const char* what : {"folder", "pipe"}) {
        SCOPED_TRACE(what);
        QDir(path).removeRecursively();
        QFile::remove(path);
        std::optional<NamedPipe> pipe;
        if (QByteArray(what) == "folder") {
            ASSERT_TRUE(QDir(inst.path()).mkpath("locked.ini"));
        } else {
            pipe.emplace(path);
            ASSERT_TRUE(pipe->made());
        }
        std::optional<IniFile> ini;
        EXPECT_TRUE(pipe ? pipe->finishes([&] { ini.emplace(path); }) : (ini.emplace(path), true));
        EXPECT_EQ(ini->readInteger("z1", "left", 200), 200);
        ini->writeInteger("z1", "left", 5);
        try {
            ini->save();
            FAIL() << "no error";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("无法读取文件"))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(path));
        }
        const QFileInfo after(path);
        EXPECT_TRUE(pipe ? !after.isFile() && !after.isDir() : after.isDir());
    }
}
