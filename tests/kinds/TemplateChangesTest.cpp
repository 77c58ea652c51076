#include "kinds/TemplateChanges.h"
#include "FormControls.h"
#include "TempInstall.h"
#include "common/Fonts.h"
#include "databound/FieldEdit.h"
#include "kinds/KindForm.h"
#include "kinds/LayoutFile.h"

#include <QLineEdit>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A declaration form as the template load leaves it: its layout file read, its row's settings
// shown.
struct LoadedForm {
    LoadedForm() : form(Catalogue::kind(1)) {
        form.setTemplateName(Catalogue::kind(1).templateName);
        load();
    }
    void load() {
        form.showSettings({"0", "0", FormOrientation::Paper::Landscape});
        form.changes().settingsStored();
        LayoutFile::LoadLayout(form);
    }
    KindForm form;
};

} // namespace

// Every change the layout file or the template row keeps counts; what they do not keep (a bold
// face, the text of a field) does not, and neither does a change that was put back.
TEST(TemplateChanges, WhatTheStoresKeepCountsAsAChange) {
    TempInstall install;
    const struct {
        const char* name;
        std::function<void(KindForm&)> change;
        bool counts;
    } cases[] = {
        {"moved", [](KindForm& f) { f.field("e5")->move(f.field("e5")->pos() + QPoint(1, 0)); }, true},
        {"resized", [](KindForm& f) { f.field("m3")->resize(f.field("m3")->size() + QSize(0, 1)); }, true},
        {"face", [](KindForm& f) { f.field("e6")->setFont(Fonts::pixelFont("DejaVu Serif", 16)); }, true},
        {"size", [](KindForm& f) { f.field("e6")->setFont(Fonts::pixelFont(Fonts::formFace(), 20)); }, true},
        {"check box moved", [](KindForm& f) { f.field("c2")->move(0, 0); }, true},
        {"horizontal offset", [](KindForm& f) { Controls::hxEdit(f)->setText("3"); }, true},
        {"vertical offset", [](KindForm& f) { Controls::zxEdit(f)->setText("-1"); }, true},
        {"orientation", [](KindForm& f) { Controls::portraitRadio(f)->setChecked(true); }, true},
        {"bold",
         [](KindForm& f) {
             QFont bold = f.field("e6")->font();
             bold.setBold(true);
             f.field("e6")->setFont(bold);
         },
         false},
        {"text", [](KindForm& f) { f.edit("e1")->setText("typed"); }, false},
        {"moved and put back",
         [](KindForm& f) {
             const QPoint at = f.field("e5")->pos();
             f.field("e5")->move(at + QPoint(20, 20));
             f.field("e5")->move(at);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedForm loaded;
        TemplateChanges& changes = loaded.form.changes();
        ASSERT_FALSE(changes.isChanged());
        c.change(loaded.form);
        EXPECT_EQ(changes.isChanged(), c.counts);
        EXPECT_EQ(changes.needsAsking(), c.counts);
        // Stored: nothing left to ask about.
        LayoutFile::SaveLayout(loaded.form);
        changes.settingsStored();
        EXPECT_FALSE(changes.isChanged());
    }
}

// A change the user declined to store is not asked about again; a further change is.
TEST(TemplateChanges, ADeclinedChangeIsAskedAboutOnce) {
    TempInstall install;
    LoadedForm loaded;
    TemplateChanges& changes = loaded.form.changes();
    Controls::hxEdit(loaded.form)->setText("5");
    changes.declined();
    EXPECT_TRUE(changes.isChanged());
    EXPECT_FALSE(changes.needsAsking());
    loaded.form.field("e5")->move(3, 3);
    EXPECT_TRUE(changes.needsAsking());
    // Loading the template again puts the stored state back.
    loaded.load();
    EXPECT_FALSE(changes.isChanged());
    EXPECT_EQ(Controls::hxEdit(loaded.form)->text(), "0");
}
