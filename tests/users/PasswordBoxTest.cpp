/*
 * Checks the password part of the account dialog: the password box, which always opens empty, and
 * the no-password check box beside it. On save these become a new hash, a NULL, or the stored
 * value kept unchanged. Each case seeds plain values and reopens the database so they become
 * hashes as in a real store, acts on the second account and saves. It then reads the stored value
 * back with storedPassword() and tests it with PasswordHash::matches against strings that must and
 * must not open it.
 */
#include "UsersFixture.h"

#include "data/RecordSet.h"
#include "databound/FieldEdit.h"
#include "store/Database.h"
#include "store/PasswordHash.h"
#include "users/PasswordField.h"
#include "users/TepassForm.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>

namespace {
using State = RecordSet::State;

class PasswordBoxTest : public UsersFixture {
public:
    using UsersFixture::type;
    void openDialog() {
        userqry->open();
        dlg = std::make_unique<TepassForm>(userqry.get());
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    }
    // Both widgets come from the dialog's PasswordField rather than a search by object name.
    FieldEdit* passBox() const { return dlg->passwordField()->box(); }
    QCheckBox* noPassword() const { return dlg->passwordField()->noPassword(); }
    void click(const char* name) const { dlg->findChild<QPushButton*>(QString::fromUtf8(name))->click(); }

    std::unique_ptr<TepassForm> dlg;
};

// What the user does with the second account ("乙", stored password "old") and what it opens
// with afterwards.
TEST_F(PasswordBoxTest, SaveStoresTypedKeepsUntouchedAndClearsWithNoPassword) {
    // opens lists typed strings that must match the stored value after the save, refused lists
    // strings that must not, and null says whether the stored value must be NULL.
    struct Case {
        const char* what;
        std::function<void(PasswordBoxTest&)> act;
        QStringList opens;
        QStringList refused;
        bool null;
    };
    const Case cases[] = {
        {"untouched box, other box changed",
         [](PasswordBoxTest& t) { t.type(t.dlg->findChild<FieldEdit*>("zwedit"), "长"); },
         {"old", " old "},
         {"", "new"},
         false},
        {"typed text, blanks at the ends dropped",
         [](PasswordBoxTest& t) { t.type(t.passBox(), " New pw "); },
         {"New pw", "  New pw\t"},
         {"old", "new pw", ""},
         false},
        {"无密码 checked",
         [](PasswordBoxTest& t) { QTest::mouseClick(t.noPassword(), Qt::LeftButton); },
         {""},
         {" ", "old"},
         true},
        {"typed, then 无密码 checked",
         [](PasswordBoxTest& t) {
             t.type(t.passBox(), "typed");
             QTest::mouseClick(t.noPassword(), Qt::LeftButton);
         },
         {""},
         {"typed", "old"},
         true},
        {"only blanks typed", [](PasswordBoxTest& t) { t.type(t.passBox(), "   "); }, {"old"}, {""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed({{"甲", "1", "经理"}, {"乙", "old", "会计"}});
        Database::close();
        Database::open(); // the plain seeds become hashes, as in any store opened by the program
        openDialog();
        // The second account 乙 is chosen; its box opens empty although a password is stored.
        userqry->setCurrentRow(1);
        EXPECT_TRUE(passBox()->text().isEmpty());
        c.act(*this);
        EXPECT_EQ(userqry->state(), State::Edit); // typing or clicking started the edit
        click("savebtn");
        EXPECT_EQ(prompter.texts().value(0), QStringLiteral("资料已保存!"));
        const QVariant stored = storedPassword(1);
        EXPECT_EQ(stored.isNull(), c.null);
        if (!c.null)
            EXPECT_TRUE(PasswordHash::isHash(stored.toString()));
        for (const QString& typed : c.opens)
            EXPECT_TRUE(PasswordHash::matches(stored, typed)) << typed.toStdString();
        for (const QString& typed : c.refused)
            EXPECT_FALSE(PasswordHash::matches(stored, typed)) << typed.toStdString();
        // After the save the box is empty again and the check box clear.
        EXPECT_TRUE(passBox()->text().isEmpty());
        EXPECT_FALSE(noPassword()->isChecked());
        EXPECT_TRUE(passBox()->isEnabled());
        // The dialog is dropped before the set is closed and the next case seeds again, so it
        // never outlives the rows it shows.
        dlg.reset();
        userqry->close();
        prompter.clear();
    }
}

TEST_F(PasswordBoxTest, NewAccountWithNothingTypedHasNoPassword) {
    seed({{"甲", "1", "经理"}});
    openDialog();
    click("addbtn");
    // A new row has nothing stored, so there is no hint about leaving the box empty; the hint
    // comes back once the row is saved.
    EXPECT_TRUE(passBox()->placeholderText().isEmpty()); // nothing stored to keep
    type(dlg->findChild<FieldEdit*>("uedit"), "丙");
    click("savebtn");
    // With neither password nor job typed, both columns are stored as NULL.
    EXPECT_EQ(stored(), (QStringList{"甲|1|经理", "丙|<null>|<null>"}));
    EXPECT_EQ(passBox()->placeholderText(), QStringLiteral("不修改请留空"));
}

TEST_F(PasswordBoxTest, TypedPasswordIsHashedWhenAnotherRowIsChosenToo) {
    seed({{"甲", "1", "经理"}, {"乙", "2", "会计"}});
    openDialog();
    // A distinctive password, so its absence from the raw file bytes below means something.
    type(passBox(), "Echidna-Typed-77");
    EXPECT_EQ(userqry->state(), State::Edit);
    // Choosing another account in the grid posts the pending change, as for every box.
    QTableView* grid = dlg->grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(1, 0)).center());
    EXPECT_EQ(userqry->currentRow(), 1);
    // Changing rows posts the typed password, hashes it into row 0 and clears the box.
    EXPECT_TRUE(passBox()->text().isEmpty());
    EXPECT_TRUE(PasswordHash::matches(storedPassword(0), "Echidna-Typed-77"));

    // The password reaches the file only as its hash.
    Database::close();
    QByteArray bytes;
    for (const char* f : {"trfp.db", "trfp.db-wal"}) {
        QFile file(install.file(f));
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    // The file must hold data, so the two absence checks cannot pass on nothing read.
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.contains("Echidna-Typed-77"));
    EXPECT_FALSE(bytes.contains(QString("Echidna-Typed-77").toUtf8().toHex()));
}

} // namespace
