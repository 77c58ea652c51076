#include "kinds/TemplateStore.h"
#include "FormControls.h"
#include "ScriptedPrompter.h"
#include "TempInstall.h"
#include "catalogue/Catalogue.h"
#include "common/AppError.h"
#include "common/AppTitle.h"
#include "data/RecordSet.h"
#include "kinds/KindForm.h"
#include "kinds/LayoutFile.h"
#include "kinds/TemplatePicture.h"
#include "store/Database.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A temporary installation with a new store, the shared q7 and one form per use.
class TemplateStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Database::open();
        q7 = std::make_unique<RecordSet>("q7");
        q7->setBaseTable("djmc", QString::fromUtf8("单据名称"));
        // A picture that cannot be loaded goes to the standard error box, as the application
        // object shows it.
        store = std::make_unique<TemplateStore>(q7.get(),
                                                [this](const AppError& e) { prompter.showError(e.text()); });
    }
    void TearDown() override {
        store.reset();
        q7.reset();
        Database::close();
    }

    void sql(const QString& text, const QVariantList& values = {}) {
        QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
        ASSERT_TRUE(q.prepare(text)) << text.toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << text.toStdString();
    }
    // 横向, 纵向, 方向, 单据图片 of a template row; empty when there is no row.
    QVariantList row(const QString& name) {
        QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
        q.prepare(QString::fromUtf8("select 横向, 纵向, 方向, 单据图片 from djmc where 单据名称=?"));
        q.addBindValue(name);
        q.exec();
        if (!q.next())
            return {};
        return {q.value(0), q.value(1), q.value(2), q.value(3)};
    }
    int rowCount(const QString& name) {
        QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
        q.prepare(QString::fromUtf8("select count(*) from djmc where 单据名称=?"));
        q.addBindValue(name);
        q.exec();
        q.next();
        return q.value(0).toInt();
    }
    std::unique_ptr<KindForm> form(int n) {
        auto f = std::make_unique<KindForm>(Catalogue::kind(n));
        Controls::templateNameEdit(*f)->setText(Catalogue::kind(n).templateName);
        store->attach(*f);
        return f;
    }
    // Pictures are decoded in a child process and arrive a moment later.
    bool settled(KindForm& f) {
        return QTest::qWaitFor([&] { return !store->isLoadingPicture(f); }, 30000);
    }
    QString picture(const char* name, const char* format, QColor colour) {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = inst.file(QString::fromLatin1(name));
        img.save(path, format);
        return path;
    }

    TempInstall inst;
    ScriptedPrompter prompter;
    std::unique_ptr<RecordSet> q7;
    std::unique_ptr<TemplateStore> store;
};

const QString hx = QString::fromUtf8("横向");
const QString zx = QString::fromUtf8("纵向");

} // namespace

TEST_F(TemplateStoreTest, LoadTemplateReadsOffsetsOrientationAndLayout) {
    struct Case {
        QVariant h, z, direction;
        const char *hText, *zText;
        bool landscape;
    };
    const Case cases[] = {
        {QVariant(), QVariant(), QVariant(), "0", "0", false},
        {12, -7, hx, "12", "-7", true},
        {3, QVariant(), zx, "3", "0", false},
        {3, 4, QString(""), "3", "4", false},
        {3, 4, QString(" ") + hx, "3", "4", false},
    };
    inst.write(QString::fromUtf8("Kdini/进口单3.ini"), "[f5]\r\nleft=300\r\ntop=0x20\r\n");
    for (const Case& c : cases) {
        sql(QString::fromUtf8("update djmc set 横向=?, 纵向=?, 方向=? where 单据名称='进口单3'"),
            {c.h, c.z, c.direction});
        auto f = form(3);
        Controls::portraitRadio(*f)->setChecked(!c.landscape); // the load must turn it
        Controls::landscapeRadio(*f)->setChecked(c.landscape);
        store->LoadTemplate(*f);
        EXPECT_EQ(Controls::hxEdit(*f)->text(), QString(c.hText));
        EXPECT_EQ(Controls::zxEdit(*f)->text(), QString(c.zText));
        EXPECT_EQ(Controls::portraitRadio(*f)->isChecked(), c.landscape);
        EXPECT_EQ(Controls::landscapeRadio(*f)->isChecked(), !c.landscape);
        EXPECT_EQ(f->field("f5")->pos(), QPoint(300, 32));
        EXPECT_EQ(f->field("g1")->pos(), QPoint(200, 50));
    }
    // No row at all reads as Null.
    sql(QString::fromUtf8("delete from djmc where 单据名称='进口单3'"));
    auto f = form(3);
    Controls::portraitRadio(*f)->setChecked(true);
    Controls::hxEdit(*f)->setText("5");
    store->LoadTemplate(*f);
    EXPECT_EQ(Controls::hxEdit(*f)->text(), QString("0"));
    EXPECT_TRUE(Controls::landscapeRadio(*f)->isChecked());
}

TEST_F(TemplateStoreTest, ANewStoreAsksForThePaperEachFormNeeds) {
    // The declaration, the permit and the cheque go in upright; the attachment sheet (an A4 page)
    // on its side. The rows of a new store say so, and a row read back is stored as it was read.
    const struct {
        int kind;
        QPageLayout::Orientation paper;
        const char* radio; // the radio that shows it
    } cases[] = {{1, QPageLayout::Portrait, "横向"},
                 {2, QPageLayout::Portrait, "横向"},
                 {3, QPageLayout::Landscape, "纵向"},
                 {4, QPageLayout::Portrait, "横向"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString name = Catalogue::kind(c.kind).templateName;
        const QVariant before = row(name).value(2);
        auto f = form(c.kind);
        store->LoadTemplate(*f);
        EXPECT_EQ(f->page().printOrientation(), c.paper);
        const QRadioButton* checked = Controls::portraitRadio(*f)->isChecked() ? Controls::portraitRadio(*f)
                                                                               : Controls::landscapeRadio(*f);
        EXPECT_TRUE(checked->isChecked());
        EXPECT_EQ(checked->text(), QString::fromUtf8(c.radio));
        store->StoreTemplateRow(*f);
        EXPECT_EQ(row(name).value(2), before);
    }
}

TEST_F(TemplateStoreTest, StoreTemplateRow) {
    auto f = form(1);
    const QString name = Catalogue::kind(1).templateName;
    Controls::hxEdit(*f)->setText("15");
    Controls::zxEdit(*f)->setText("-3");
    Controls::portraitRadio(*f)->setChecked(true);
    store->StoreTemplateRow(*f);
    EXPECT_EQ(row(name).mid(0, 3), (QVariantList{15, -3, hx}));

    // A lone minus sign: the conversion error quotes it, and nothing of the row changes.
    Controls::hxEdit(*f)->setText("-");
    Controls::zxEdit(*f)->setText("9");
    Controls::landscapeRadio(*f)->setChecked(true);
    try {
        store->StoreTemplateRow(*f);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QString("“-”不是有效的整数"));
    }
    EXPECT_EQ(row(name).mid(0, 3), (QVariantList{15, -3, hx}));

    // Read as the offset files are: leading blanks and a sign, decimal digits only.
    Controls::hxEdit(*f)->setText(" 5");
    Controls::zxEdit(*f)->setText("+7");
    store->StoreTemplateRow(*f);
    EXPECT_EQ(row(name).mid(0, 3), (QVariantList{5, 7, zx}));
    Controls::hxEdit(*f)->setText("0x10");
    EXPECT_THROW(store->StoreTemplateRow(*f), AppError);
    EXPECT_EQ(row(name).mid(0, 3), (QVariantList{5, 7, zx}));

    // Empty edits store 0.
    Controls::hxEdit(*f)->setText("");
    Controls::zxEdit(*f)->setText("");
    store->StoreTemplateRow(*f);
    EXPECT_EQ(row(name).mid(0, 3), (QVariantList{0, 0, zx}));
}

TEST_F(TemplateStoreTest, MissingRowIsCreatedWithItsName) {
    const QString name = Catalogue::kind(2).templateName;
    sql(QString::fromUtf8("delete from djmc where 单据名称=?"), {name});
    auto f = form(2);
    Controls::hxEdit(*f)->setText("7");
    Controls::zxEdit(*f)->setText("8");
    store->StoreTemplateRow(*f);
    EXPECT_EQ(rowCount(name), 1);
    EXPECT_EQ(row(name).mid(0, 3), (QVariantList{7, 8, zx}));

    sql(QString::fromUtf8("delete from djmc where 单据名称=?"), {name});
    prompter.pictureAnswer = picture("p.bmp", "BMP", Qt::red);
    store->ChooseTemplatePicture(*f);
    EXPECT_EQ(rowCount(name), 1);
    EXPECT_EQ(row(name).value(3).toString(), prompter.pictureAnswer);
    EXPECT_EQ(rowCount(QString()), 0);
}

TEST_F(TemplateStoreTest, FormTabShownPutsTheStoredPictureInPlace) {
    auto f = std::make_unique<KindForm>(Catalogue::kind(4));
    store->attach(*f);
    const QImage builtin = f->picture()->image();

    // Null path: the name is assigned, the edit and picture stay.
    store->formTabShown(*f);
    EXPECT_EQ(Controls::templateNameEdit(*f)->text(), Catalogue::kind(4).templateName);
    EXPECT_EQ(Controls::picturePathEdit(*f)->text(), QString());
    EXPECT_EQ(f->picture()->image(), builtin);

    const QString path = picture("cheque.jpg", "JPEG", Qt::blue);
    sql(QString::fromUtf8("update djmc set 单据图片=? where 单据名称='支票'"), {path});
    store->formTabShown(*f);
    EXPECT_EQ(Controls::picturePathEdit(*f)->text(), path);
    ASSERT_TRUE(settled(*f));
    EXPECT_EQ(f->picture()->image().size(), QSize(40, 30)); // the cheque's own size
    EXPECT_TRUE(prompter.messages.isEmpty());

    Controls::templateNameEdit(*f)->setText("x");
    store->formTabEntered(*f);
    EXPECT_EQ(Controls::templateNameEdit(*f)->text(), Catalogue::kind(4).templateName);
}

TEST_F(TemplateStoreTest, PictureThatCannotBeLoadedKeepsThePreviousOne) {
    auto f = form(1);
    const QString good = picture("good.bmp", "BMP", Qt::green);
    Controls::picturePathEdit(*f)->setText(good);
    ASSERT_TRUE(settled(*f));
    const QImage shown = f->picture()->image();
    ASSERT_EQ(shown.size(), QSize(40, 30)); // stretched when painted, kept at its own size
    ASSERT_EQ(shown.pixelColor(0, 0), QColor(Qt::green));

    inst.write("bad.jpg", "this is no picture");
    Controls::picturePathEdit(*f)->setText(inst.file("bad.jpg"));
    ASSERT_TRUE(settled(*f));
    ASSERT_EQ(prompter.messages.size(), 1);
    const auto& m = prompter.messages[0];
    EXPECT_EQ(m.caption, AppTitle::application());
    EXPECT_EQ(m.icon, Prompter::Icon::Stop); // the standard error box
    EXPECT_EQ(m.buttons, Prompter::Buttons::Ok);
    EXPECT_TRUE(m.text.contains(inst.file("bad.jpg"))) << m.text.toStdString();
    EXPECT_EQ(f->picture()->image(), shown);
    EXPECT_EQ(Controls::picturePathEdit(*f)->text(), inst.file("bad.jpg"));

    // Emptying the edit keeps the picture and says nothing.
    Controls::picturePathEdit(*f)->clear();
    EXPECT_FALSE(store->isLoadingPicture(*f));
    EXPECT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(f->picture()->image(), shown);
}

TEST_F(TemplateStoreTest, ChooseTemplatePicture) {
    auto f = form(1);
    const QString name = Catalogue::kind(1).templateName;
    const QImage builtin = f->picture()->image();

    // Cancel: nothing changes.
    prompter.pictureAnswer.clear();
    Controls::pictureButton(*f)->click();
    EXPECT_EQ(prompter.pictureRequests, 1);
    EXPECT_TRUE(row(name).value(3).isNull());
    EXPECT_EQ(Controls::picturePathEdit(*f)->text(), QString());
    EXPECT_EQ(f->picture()->image(), builtin);

    // A chosen file is stored at once and shown.
    prompter.pictureAnswer = picture("a.jpg", "JPEG", Qt::red);
    Controls::pictureButton(*f)->click();
    ASSERT_TRUE(settled(*f));
    EXPECT_EQ(row(name).value(3).toString(), prompter.pictureAnswer);
    EXPECT_EQ(Controls::picturePathEdit(*f)->text(), prompter.pictureAnswer);
    EXPECT_EQ(f->picture()->image().size(), QSize(40, 30));

    // A chosen file that does not load is stored all the same, reported once, and the picture
    // shown before stays.
    const QImage shown = f->picture()->image();
    prompter.pictureAnswer = inst.file("gone.bmp");
    Controls::pictureButton(*f)->click();
    ASSERT_TRUE(settled(*f));
    EXPECT_EQ(row(name).value(3).toString(), inst.file("gone.bmp"));
    EXPECT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(f->picture()->image(), shown);

    // The same file again: stored again, loaded (and reported) once more.
    Controls::pictureButton(*f)->click();
    ASSERT_TRUE(settled(*f));
    EXPECT_EQ(prompter.messages.size(), 2);
}
