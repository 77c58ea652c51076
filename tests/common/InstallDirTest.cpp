/*
 * Checks where InstallDir::setUp puts the files the program writes. A copy whose executable folder
 * is writable and has no installed layout keeps them beside the executable. A copy laid out as
 * installed (bin with a share/trfp sibling), or run from a folder nobody can write, gets a trfp
 * folder under the given home path instead. Layout files are copied there from the package's data,
 * while readOnlyFile resolves the help document in place. InstallDir keeps this choice between
 * calls, so the fixture's TearDown clears it with set(QString()) after each test.
 */
#include "common/InstallDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The help document's name, used as a file that must be read where it lies and never copied into
// the user's folder.
const QString help = QStringLiteral("澜捷进出口单据打印帮助.doc");

// Creates the parent folders first, because QFile::open does not. ASSERT_TRUE in this void helper
// only returns from the helper, recording the failure on the calling test.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// An absent file reads as "(missing)" rather than empty bytes, so a comparison tells a missing
// file from an empty one.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Hidden entries are listed too, so even a dot-file written into the folder makes the list
// non-empty.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A copy installed under a prefix as the package lays it out: the executable in bin, the
// read-only data in share/trfp, made read-only as the package's files are for their users.
struct Installed {
    // Declared before bin and share: members are initialised in declaration order, so root already
    // exists when their filePath calls run.
    QTemporaryDir root;
    QString bin = root.filePath("usr/bin");
    QString share = root.filePath("usr/share/trfp");
    // A separate temporary folder standing for the home path passed to setUp.
    QTemporaryDir home;

    Installed() {
        QDir().mkpath(bin);
        write(share + "/Kdini/进口单1.ini", "[e1]\r\nleft=10\r\n");
        write(share + "/Kdini/支票.ini", "[z1]\r\nleft=20\r\n");
        write(share + "/" + help, "{\\rtf1 help}");
        // Only the two layout files are made read-only; the help document keeps its default
        // permissions.
        for (const QString& f : {"/Kdini/进口单1.ini", "/Kdini/支票.ini"})
            QFile::setPermissions(share + f, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    // The folder setUp is expected to choose: trfp directly under the home path.
    QString userFolder() const { return home.filePath("trfp"); }
};

class InstallDirTest : public ::testing::Test {
protected:
    void TearDown() override { InstallDir::set(QString()); }
};

} // namespace

TEST_F(InstallDirTest, APortableCopyKeepsItsFilesBesideTheExecutable) {
    QTemporaryDir program;
    QTemporaryDir home;
    // Both folders are empty and writable and no share/trfp sits beside the program, so this is
    // the portable case.
    InstallDir::setUp(program.path(), home.path());
    EXPECT_EQ(InstallDir::path(), program.path());
    EXPECT_EQ(InstallDir::file("trfp.db"), program.filePath("trfp.db"));
    EXPECT_EQ(InstallDir::readOnlyFile(help), program.filePath(help));
    EXPECT_FALSE(QFileInfo::exists(home.filePath("trfp"))) << "no data folder for a portable copy";
}

TEST_F(InstallDirTest, AnInstalledCopyKeepsItsFilesInTheUsersDataFolder) {
    // The executable's folder is writable here (as /usr/bin is for root): being installed decides.
    Installed inst;
    // inst.bin is writable by the test user, so only the share/trfp layout beside it can make this
    // count as installed.
    InstallDir::setUp(inst.bin, inst.home.path());

    EXPECT_EQ(InstallDir::path(), inst.userFolder());
    EXPECT_EQ(InstallDir::file("trfp.db"), inst.home.filePath("trfp/trfp.db"));
    // Keeps Qt's owner, group and other permission bits and drops the user bits, which describe
    // the running process rather than the file.
    const int ownerGroupOther = 0x7077;
    EXPECT_EQ(int(QFileInfo(inst.userFolder()).permissions()) & ownerGroupOther,
              int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        << "the user's documents are closed to other users";
    EXPECT_EQ(entries(inst.userFolder() + "/Kdini"), QStringList({"支票.ini", "进口单1.ini"}));
    EXPECT_EQ(read(inst.userFolder() + "/Kdini/进口单1.ini"), "[e1]\r\nleft=10\r\n");
    EXPECT_EQ(read(inst.userFolder() + "/Kdini/支票.ini"), "[z1]\r\nleft=20\r\n");
    // The sources are read-only, so the copies must not take over the package's permissions.
    EXPECT_TRUE(QFileInfo(inst.userFolder() + "/Kdini/支票.ini").permissions() & QFile::WriteOwner)
        << "the user moves fields and the layout is saved over the copy";
    // The help document is read where the package put it, not copied.
    EXPECT_EQ(InstallDir::readOnlyFile(help), inst.share + "/" + help);
    EXPECT_FALSE(QFileInfo::exists(inst.userFolder() + "/" + help));
    // Checks that the folder holds no entries at all, including hidden ones.
    EXPECT_TRUE(entries(inst.bin).isEmpty()) << "nothing is written beside the installed executable";
}

// The second setUp must copy only layouts that are absent: an edited one stays, a deleted one
// returns from share, and the database is left untouched.
TEST_F(InstallDirTest, LaterStartsKeepTheUsersLayoutsAndBringBackAMissingOne) {
    Installed inst;
    InstallDir::setUp(inst.bin, inst.home.path());
    write(inst.userFolder() + "/Kdini/进口单1.ini", "[e1]\r\nleft=99\r\n");
    QFile::remove(inst.userFolder() + "/Kdini/支票.ini");
    write(inst.userFolder() + "/trfp.db", "documents");

    InstallDir::setUp(inst.bin, inst.home.path());
    EXPECT_EQ(read(inst.userFolder() + "/Kdini/进口单1.ini"), "[e1]\r\nleft=99\r\n");
    EXPECT_EQ(read(inst.userFolder() + "/Kdini/支票.ini"), "[z1]\r\nleft=20\r\n");
    EXPECT_EQ(read(inst.userFolder() + "/trfp.db"), "documents");
}

TEST_F(InstallDirTest, AnExecutableFolderNobodyCanWriteSendsTheFilesToTheUsersDataFolder) {
    // The kernel's /proc takes no new file, not even from root: a copy run from a read-only place.
    QTemporaryDir home;
    // The data parent does not exist yet; setUp is expected to create it along with trfp.
    InstallDir::setUp("/proc", home.filePath("data"));
    EXPECT_EQ(InstallDir::path(), home.filePath("data/trfp"));
    EXPECT_TRUE(QFileInfo(home.filePath("data/trfp")).isDir()) << "created with its parents";
    // With no share/trfp layout beside /proc, the help document is looked for beside the
    // executable.
    EXPECT_EQ(InstallDir::readOnlyFile(help), "/proc/" + help);
}
