#include "kinds/LayoutFile.h"
#include "FormControls.h"
#include "TempInstall.h"
#include "catalogue/Catalogue.h"
#include "common/AppError.h"
#include "common/Fonts.h"
#include "common/Gbk.h"
#include "common/IniFile.h"
#include "kinds/KindForm.h"

#include <QDir>
#include <QLineEdit>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

struct Form {
    explicit Form(int n, const QString& name = QString()) : form(Catalogue::kind(n)) {
        Controls::templateNameEdit(form)->setText(name.isEmpty() ? Catalogue::kind(n).templateName : name);
    }
    QWidget* f(const char* name) const { return form.field(QString::fromLatin1(name)); }
    KindForm form;
};

QString songTi() {
    return QString::fromUtf8("宋体");
}

// Sections of a layout file in order, each with its keys in order.
QList<QPair<QString, QStringList>> sectionsOf(const QByteArray& bytes) {
    QList<QPair<QString, QStringList>> out;
    for (const QString& line : Gbk::decode(bytes).split("\r\n", Qt::SkipEmptyParts)) {
        if (line.startsWith('['))
            out.append({line.mid(1, line.size() - 2), {}});
        else if (!out.isEmpty())
            out.last().second << line.section('=', 0, 0);
    }
    return out;
}

} // namespace

TEST(LayoutFile, DefaultsWithoutAFile) {
    TempInstall inst;
    Form cheque(4);
    LayoutFile::LoadLayout(cheque.form);
    EXPECT_TRUE(QDir(inst.file("Kdini")).exists()); // the folder, never the file
    EXPECT_FALSE(QFile::exists(LayoutFile::filePath(cheque.form)));
    EXPECT_EQ(cheque.f("z1")->pos(), QPoint(200, 50));
    EXPECT_EQ(cheque.f("hl")->pos(), QPoint(120, 120));
    for (const QString& name : Catalogue::kind(4).layoutOrder) {
        if (name == "z1" || name == "hl")
            continue;
        QWidget* w = cheque.form.field(name);
        EXPECT_EQ(w->pos(), QPoint(120, 16)) << name.toStdString();
        EXPECT_EQ(w->font().family(), songTi()) << name.toStdString();
        EXPECT_EQ(w->font().pixelSize(), 16) << name.toStdString(); // 12 points
    }
}

TEST(LayoutFile, ValuesAsRead) {
    struct Case {
        const char* left;
        int expected;
    };
    // A value that is not an integer reads as the default, 120 for e5.
    const Case cases[] = {{"abc", 120}, {"0x20", 32}, {"-15", -15}, {"0x", 120}, {"", 120}, {"+40", 40}};
    for (const Case& c : cases) {
        TempInstall inst;
        inst.write(QString::fromUtf8("Kdini/进口单1.ini"),
                   QByteArray("[e5]\r\nleft=") + c.left +
                       "\r\ntop=0x10\r\nname=\r\nsize=9\r\n"
                       "[c1]\r\nleft=5\r\ntop=6\r\nname=Serif\r\nsize=30\r\n");
        Form decl(1);
        QFont before = decl.f("e5")->font();
        before.setFamily("DejaVu Sans");
        decl.f("e5")->setFont(before);
        LayoutFile::LoadLayout(decl.form);
        EXPECT_EQ(decl.f("e5")->pos(), QPoint(c.expected, 16)) << c.left;
        // An empty name keeps the face; 9 points are 12 pixels.
        EXPECT_EQ(decl.f("e5")->font().family(), QString("DejaVu Sans"));
        EXPECT_EQ(decl.f("e5")->font().pixelSize(), 12);
        // A check box takes its place only; its font stays.
        EXPECT_EQ(decl.f("c1")->pos(), QPoint(5, 6));
        EXPECT_NE(decl.f("c1")->font().family(), QString("Serif"));
        // The first section of the kind without a file section: 200, 50.
        EXPECT_EQ(decl.f("m1")->pos(), QPoint(200, 50));
    }
}

// A size the program cannot use leaves the control's height (or reads as 12 points when it is no
// integer at all) and stays in the file through later saves, until the user gives that control
// another font.
TEST(LayoutFile, UnusableSizeStaysInTheFileUntilTheFontIsChanged) {
    struct Case {
        const char* section;
        const char* size;
        int pixels; // the control's height after loading
    };
    const Case cases[] = {{"e5", "0", 15},
                          {"e6", "-4", 15},
                          {"e7", "99999999999", 16},
                          {"e8", "2000000000", 15},
                          {"e9", "abc", 16}};
    TempInstall inst;
    QByteArray file;
    for (const Case& c : cases)
        file += QByteArray("[") + c.section + "]\r\nleft=1\r\ntop=2\r\nname=x\r\nsize=" + c.size + "\r\n";
    inst.write(QString::fromUtf8("Kdini/进口单1.ini"), file);

    Form decl(1);
    LayoutFile::LoadLayout(decl.form);
    for (const Case& c : cases)
        EXPECT_EQ(decl.f(c.section)->font().pixelSize(), c.pixels) << c.size;
    decl.f("e5")->move(30, 40);
    LayoutFile::SaveLayout(decl.form);
    IniFile saved(inst.file(QString::fromUtf8("Kdini/进口单1.ini")));
    for (const Case& c : cases)
        EXPECT_EQ(saved.readString(c.section, "size", "missing"), QString::fromLatin1(c.size)) << c.section;
    EXPECT_EQ(saved.readInteger("e5", "left", 0), 30);

    decl.f("e6")->setFont(Fonts::pixelFont(songTi(), 20)); // as the font dialog does
    LayoutFile::SaveLayout(decl.form);
    IniFile again(inst.file(QString::fromUtf8("Kdini/进口单1.ini")));
    EXPECT_EQ(again.readInteger("e6", "size", 0), 15);
    EXPECT_EQ(again.readString("e5", "size", "missing"), QString("0"));
    // A missing size reads as 12 points and is written as the control has it.
    EXPECT_EQ(again.readInteger("e10", "size", 0), 12);
}

TEST(LayoutFile, FirstSaveOfTheDeclaration) {
    TempInstall inst;
    Form decl(1);
    decl.f("m1")->move(-4, 7);
    decl.f("e1")->setFont(Fonts::pixelFont(songTi(), 13)); // 9.75 points: 10
    LayoutFile::SaveLayout(decl.form);

    const QByteArray bytes = inst.read(QString::fromUtf8("Kdini/进口单1.ini"));
    const auto sections = sectionsOf(bytes);
    ASSERT_EQ(sections.size(), 45);
    const QStringList four{"left", "top", "name", "size"}, two{"left", "top"};
    for (int i = 0; i < 45; ++i) {
        EXPECT_EQ(sections[i].first, Catalogue::kind(1).layoutOrder[i]);
        EXPECT_EQ(sections[i].second, i < 39 ? four : two) << i;
    }
    EXPECT_TRUE(bytes.startsWith("[m1]\r\nleft=-4\r\ntop=7\r\nname=\xCB\xCE\xCC\xE5\r\nsize=11\r\n"));
    EXPECT_TRUE(bytes.contains("[e1]\r\nleft=656\r\ntop=24\r\nname=\xCB\xCE\xCC\xE5\r\nsize=10\r\n"));
    EXPECT_FALSE(bytes.contains("width"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    EXPECT_TRUE(bytes.endsWith("[c6]\r\nleft=358\r\ntop=294\r\n"));
}

TEST(LayoutFile, SaveKeepsForeignContentAndRoundTrips) {
    TempInstall inst;
    inst.write(QString::fromUtf8("Kdini/支票.ini"),
               Gbk::encode(QString::fromUtf8(";手工注释\r\n[z1]\r\ncolour=red\r\nLEFT=1\r\n"
                                             "[mine]\r\nk=v\r\n")));
    Form cheque(4);
    LayoutFile::LoadLayout(cheque.form);
    cheque.f("z1")->move(33, 44);
    cheque.f("hl")->move(-5, 300);
    QFont f = cheque.f("x1")->font();
    f.setFamily("DejaVu Serif");
    f.setPixelSize(21); // 15.75 points: 16
    cheque.f("x1")->setFont(f);
    LayoutFile::SaveLayout(cheque.form);

    const QString text = Gbk::decode(inst.read(QString::fromUtf8("Kdini/支票.ini")));
    EXPECT_TRUE(
        text.startsWith(QString::fromUtf8(";手工注释\r\n[z1]\r\ncolour=red\r\nLEFT=33\r\n"
                                          "top=44\r\nname=宋体\r\nsize=12\r\n[mine]\r\nk=v\r\n[z2]\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("[hl]\r\nleft=-5\r\ntop=300\r\n"));

    Form again(4);
    LayoutFile::LoadLayout(again.form);
    EXPECT_EQ(again.f("z1")->pos(), QPoint(33, 44));
    EXPECT_EQ(again.f("z1")->size(), Catalogue::field(Catalogue::kind(4), "z1")->size);
    EXPECT_EQ(again.f("hl")->pos(), QPoint(-5, 300));
    EXPECT_EQ(again.f("x1")->font().family(), QString("DejaVu Serif"));
    EXPECT_EQ(again.f("x1")->font().pixelSize(), 21); // 16 points
}

// An edit or memo the user resized keeps its size in two more keys of its section, after the
// four every reader knows; controls at their built-in size leave the file as it always was.
TEST(LayoutFile, AResizedControlKeepsItsSizeInTwoMoreKeys) {
    TempInstall inst;
    const Catalogue::KindDef& kind = Catalogue::kind(1);
    const QSize m3Size = Catalogue::field(kind, "m3")->size;
    Form decl(1); // every control at its built-in place and size
    decl.f("m3")->resize(300, 90);
    decl.f("e5")->resize(50, 30);
    LayoutFile::SaveLayout(decl.form);

    const QString name = QString::fromUtf8("Kdini/进口单1.ini");
    const QStringList six{"left", "top", "name", "size", "width", "height"},
        four{"left", "top", "name", "size"};
    const QStringList two{"left", "top"};
    for (const auto& [section, keys] : sectionsOf(inst.read(name))) {
        const QStringList expected = section == "m3" || section == "e5" ? six
                                     : section.startsWith('c')          ? two
                                                                        : four;
        EXPECT_EQ(keys, expected) << section.toStdString();
    }
    EXPECT_TRUE(inst.read(name).contains("[m3]\r\nleft=387\r\ntop=155\r\nname=\xCB\xCE\xCC\xE5\r\nsize=11\r\n"
                                         "width=300\r\nheight=90\r\n"));

    Form again(1);
    LayoutFile::LoadLayout(again.form);
    EXPECT_EQ(again.f("m3")->size(), QSize(300, 90));
    EXPECT_EQ(again.f("e5")->size(), QSize(50, 30));
    EXPECT_EQ(again.f("e6")->size(), Catalogue::field(kind, "e6")->size);

    // Back at its built-in size, the memo says so in its keys.
    again.f("m3")->resize(m3Size);
    LayoutFile::SaveLayout(again.form);
    const IniFile ini(inst.file(name));
    EXPECT_EQ(ini.readInteger("m3", "width", 0), m3Size.width());
    EXPECT_EQ(ini.readInteger("m3", "height", 0), m3Size.height());

    // A template load puts back a size changed since the file was written.
    again.f("e6")->resize(77, 77);
    again.f("e5")->resize(99, 99);
    LayoutFile::LoadLayout(again.form);
    EXPECT_EQ(again.f("e6")->size(), Catalogue::field(kind, "e6")->size);
    EXPECT_EQ(again.f("e5")->size(), QSize(50, 30));
}

TEST(LayoutFile, ASizeThatCannotBeUsedGivesTheBuiltInOne) {
    const QSize builtIn = Catalogue::field(Catalogue::kind(1), "e5")->size;
    const struct {
        const char* value;
        int side; // 0: the built-in one
    } cases[] = {{"8", 8},   {"4000", 4000}, {"0x40", 64}, {"7", 0}, {"0", 0},
                 {"-50", 0}, {"4001", 0},    {"abc", 0},   {"", 0},  {"99999999999", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        TempInstall inst;
        inst.write(QString::fromUtf8("Kdini/进口单1.ini"), QByteArray("[e5]\r\nleft=1\r\ntop=2\r\nwidth=") +
                                                               c.value + "\r\nheight=" + c.value + "\r\n");
        Form decl(1);
        LayoutFile::LoadLayout(decl.form);
        EXPECT_EQ(decl.f("e5")->size(), c.side ? QSize(c.side, c.side) : builtIn);
        EXPECT_EQ(decl.f("e5")->pos(), QPoint(1, 2));
    }
}

TEST(LayoutFile, FailedWriteNamesTheFileAndKeepsThePreviousOne) {
    // Root may write anywhere, so the failures are made of what even root cannot do: a folder
    // that is a plain file, and a file size limit standing for a full disk.
    {
        TempInstall inst;
        inst.write("Kdini", "not a folder");
        Form decl(1);
        try {
            LayoutFile::SaveLayout(decl.form);
            FAIL() << "no error";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(LayoutFile::filePath(decl.form))) << e.text().toStdString();
        }
        EXPECT_EQ(inst.read("Kdini"), QByteArray("not a folder"));
    }
    {
        TempInstall inst;
        const QString name = QString::fromUtf8("Kdini/支票.ini");
        const QByteArray previous = "[z1]\r\nleft=1\r\ntop=2\r\n";
        inst.write(name, previous);
        Form cheque(4);
        QString error;
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
        try {
            LayoutFile::SaveLayout(cheque.form);
        } catch (const AppError& e) {
            error = e.text();
        }
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_TRUE(error.contains(LayoutFile::filePath(cheque.form))) << error.toStdString();
        EXPECT_EQ(inst.read(name), previous);
        EXPECT_EQ(QDir(inst.file("Kdini")).entryList(QDir::Files), QStringList{"支票.ini"});
    }
}

TEST(LayoutFile, BuiltinLayoutsPutEveryFieldOnItsBox) {
    TempInstall inst;
    for (const Catalogue::KindDef& kind : Catalogue::kinds()) {
        ASSERT_TRUE(LayoutFile::writeBuiltinLayout(kind));
        Form built(kind.number);  // built-in places and fonts
        Form loaded(kind.number); // the same after the layout file
        for (QWidget* w : loaded.form.fieldsInTabOrder())
            w->move(0, 0);
        LayoutFile::LoadLayout(loaded.form);
        for (const QString& name : kind.layoutOrder) {
            QWidget* a = built.form.field(name);
            QWidget* b = loaded.form.field(name);
            EXPECT_EQ(b->pos(), Catalogue::field(kind, name)->pos) << name.toStdString();
            EXPECT_EQ(b->font().family(), a->font().family()) << name.toStdString();
            EXPECT_EQ(b->font().pixelSize(), a->font().pixelSize()) << name.toStdString();
        }
    }
    // A file that is there is the user's: never rewritten.
    const QString cheque = QString::fromUtf8("Kdini/支票.ini");
    inst.write(cheque, "[z1]\r\nleft=1\r\n");
    EXPECT_FALSE(LayoutFile::writeBuiltinLayout(Catalogue::kind(4)));
    EXPECT_EQ(inst.read(cheque), QByteArray("[z1]\r\nleft=1\r\n"));
}
