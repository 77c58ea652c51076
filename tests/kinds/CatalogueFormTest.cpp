/*
 * Checks the four kind definitions in Catalogue and the forms built from them. Some tests compare
 * values item by item with tables kept here: names, captions, placements, and orders given by
 * their length and ends. Others check rules that must hold whatever the values, such as each field
 * having a column of the matching family, names being unique and controls fitting their picture.
 * The KindForm and ListTab tests build and show each kind's form at a chosen size, find its
 * widgets by the catalogue's object names, and check their class, geometry, font, tab chain,
 * tool-panel layout and the cheque's extras.
 */
#include "FormControls.h"
#include "catalogue/Catalogue.h"
#include "databound/FieldCheck.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"
#include "kinds/KindForm.h"
#include "kinds/ListTab.h"
#include "kinds/TemplatePicture.h"
#include "kinds/ToolPanel.h"
#include "sql/Schema.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

using Catalogue::ControlKind;
using Catalogue::FieldDef;
using Catalogue::KindDef;

namespace {

// Builds letter + number for every number from `from` to `to` inclusive. For example, names("c",
// 1, 3) gives c1, c2, c3; the list is empty when from > to.
QStringList names(const char* letter, int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::fromLatin1(letter) + QString::number(i);
    return out;
}

// The names come in the order of k.fields, which is the tab order the form is expected to follow.
QStringList fieldNames(const KindDef& k) {
    QStringList out;
    for (const FieldDef& f : k.fields)
        out << f.name;
    return out;
}

// A QSet drops duplicates, so its size matches the list's size only when every entry occurs once.
bool unique(const QStringList& list) {
    return QSet<QString>(list.begin(), list.end()).size() == list.size();
}

// The names of a kind's parts that the main window and the layout files find them by.
QStringList partNames(const KindDef& k) {
    // Parts a kind lacks, such as the cheque's list tab, have empty names; the caller skips those
    // before checking uniqueness.
    return {k.formTab,          k.listTab,    k.grid,          k.searchEdit,    k.searchLabel,
            k.searchPanel,      k.canvas,     k.picture,       k.toolPanel,     k.hxEdit,
            k.zxEdit,           k.hxRadio,    k.zxRadio,       k.printButton,   k.addButton,
            k.deleteButton,     k.saveButton, k.previewButton, k.pictureButton, k.picturePathEdit,
            k.templateNameEdit, k.querySet,   k.dataSource,    k.table};
}

// A few items of each kind written out as the paper forms and the former program have them: the
// rules further down cannot tell a caption or a name mistyped the same way everywhere it is used.
struct KindNames {
    // Besides its own check, templateName gives the layout file's name with ".ini" appended and is
    // one of the kind's file names that must be unique.
    const char* templateName;
    const char* formTab;
    const char* formCaption;
    const char* listCaption;
    const char* addButton;
    const char* pictureButton;
};
// Indexed by kind number minus one. The cheque's listCaption is empty because it has no list tab.
// The escape in the third row keeps a character that differs from its everyday form; it is checked
// again by code point below.
const KindNames kindNames[4] = {
    {"进口单1", "TabSheet3", "进出口申报单", "进出口申报单明细", "BitBtn3", "tpbtn"},
    {"进口单2", "TabSheet5", "进口准照", "进口准照明细", "BitBtn16", "tpbtn2"},
    {"进口单3", "TabSheet7", "附件", "附件明\u7D30", "BitBtn20", "tpbtn3"},
    {"支票", "jzd", "支票打印", "", "BitBtn12", "tpbtn4"},
};

// A list of names by its length and its ends.
struct Ends {
    // count is the list's length; first and last are its ends.
    int count;
    const char* first;
    const char* last;
};
struct KindOrders {
    // tabOrder is checked against the order of k.fields; layoutOrder and printOrder are checked
    // against the kind's own lists. For example, the cheque has 26 fields but prints 25 names.
    Ends tabOrder, layoutOrder, printOrder;
    // The first entry of searchColumns.
    const char* firstSearched;
};
const KindOrders kindOrders[4] = {
    {{45, "e1", "e20"}, {45, "m1", "c6"}, {48, "m1", "c6"}, "m18"},
    {{47, "a1", "a2"}, {44, "b1", "d6"}, {47, "b1", "d6"}, "b18"},
    {{76, "f1", "f28"}, {76, "g1", "f72"}, {76, "g1", "f72"}, "g18"},
    {{26, "z23", "hl"}, {26, "z1", "hl"}, {25, "x1", "z24"}, "x1"},
};

// QStringList::value returns an empty string for an index out of range, so an empty list fails on
// both ends instead of crashing.
void expectEnds(const QStringList& list, const Ends& e) {
    EXPECT_EQ(list.size(), e.count);
    EXPECT_EQ(list.value(0), e.first);
    EXPECT_EQ(list.value(list.size() - 1), e.last);
}

// Kinds are numbered 1 to 4, and the tables here are read at n - 1. For example, kind 2 must use
// table jk2, edits j2hx and j2zx, kname2 and config2.txt.
TEST(Catalogue, KindItemsAndOrders) {
    ASSERT_EQ(Catalogue::kinds().size(), 4);
    // The picture's place and the built-in image's size differ slightly. Kind 1, for instance,
    // places its picture at x 1 with 801 x 1123, while its built-in image is 793 x 1121.
    const QRect pictures[4] = {{1, 0, 801, 1123}, {0, 0, 801, 1123}, {0, 0, 1123, 793}, {0, 0, 1000, 301}};
    const QSize builtins[4] = {{793, 1121}, {793, 1121}, {1121, 793}, {1000, 300}};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const KindDef& k = Catalogue::kind(n);
        const KindNames& e = kindNames[n - 1];
        const QString d = QString::number(n);
        EXPECT_EQ(k.number, n);
        EXPECT_EQ(k.cheque, n == 4);
        EXPECT_EQ(k.templateName, QString::fromUtf8(e.templateName));
        EXPECT_EQ(k.formTab, e.formTab);
        EXPECT_EQ(k.formCaption, QString::fromUtf8(e.formCaption));
        EXPECT_EQ(k.listCaption, QString::fromUtf8(e.listCaption));
        EXPECT_EQ(k.listTab.isEmpty(), n == 4);
        EXPECT_EQ(k.addButton, e.addButton);
        EXPECT_EQ(k.pictureButton, e.pictureButton);
        EXPECT_EQ(k.pictureRect, pictures[n - 1]);
        EXPECT_EQ(k.builtinPictureSize, builtins[n - 1]);
        EXPECT_EQ(k.scrollable, n != 4);
        EXPECT_EQ(k.stretchPicture, n != 4);
        // The names stored data and the installation's files depend on.
        EXPECT_EQ(k.table, "jk" + d);
        EXPECT_EQ(k.hxEdit, "j" + d + "hx");
        EXPECT_EQ(k.zxEdit, "j" + d + "zx");
        EXPECT_EQ(k.templateNameEdit, "kname" + d);
        EXPECT_EQ(k.offsetFile, "config" + d + ".txt");
        EXPECT_EQ(k.layoutFile, QString::fromUtf8(e.templateName) + ".ini");
        EXPECT_EQ(k.openSql, "select * from jk" + d + QString::fromUtf8(" order by 编号"));

        const KindOrders& o = kindOrders[n - 1];
        expectEnds(fieldNames(k), o.tabOrder);
        expectEnds(k.layoutOrder, o.layoutOrder);
        expectEnds(k.printOrder, o.printOrder);
        EXPECT_EQ(k.searchColumns.value(0), o.firstSearched);
    }
    // The delete question is compared only for kinds 1 and 4.
    EXPECT_EQ(Catalogue::kind(1).deleteQuestion, QString::fromUtf8("您是否确定要删除这笔进账单记录吗?"));
    EXPECT_EQ(Catalogue::kind(4).deleteQuestion, QString::fromUtf8("您是否确定要删除这笔支票记录吗?"));
    // The characters that differ from their everyday form.
    EXPECT_EQ(Catalogue::kind(1).deleteCaption, QString::fromUtf8("\u522A除&D"));
    // Kinds 1 and 2 spell their delete caption's first character differently, as written in their
    // escapes.
    EXPECT_EQ(Catalogue::kind(2).deleteCaption, QString::fromUtf8("\u5220除&D"));
    // Only kind 1 uses the escaped character in hxLabel; kinds 2 to 4 share the plain form.
    EXPECT_EQ(Catalogue::kind(1).hxLabel, QString::fromUtf8("打印位置调整 \u6A6B向："));
    for (int n = 2; n <= 4; ++n)
        EXPECT_EQ(Catalogue::kind(n).hxLabel, QString::fromUtf8("打印位置调整 横向："));
    // The check uses the code point itself, so a look-alike character in the caption would fail.
    EXPECT_EQ(Catalogue::kind(3).listCaption.at(3).unicode(), 0x7D30);
}

// Rules of the placement tables: every control lies on its form's picture; the single-line edits
// of a form are all as tall as its edit font wants, the check boxes all alike.
TEST(Catalogue, PlacementsFitTheirForms) {
    for (const KindDef& k : Catalogue::kinds()) {
        SCOPED_TRACE(k.templateName.toStdString());
        // Single-line edits are 21 pixels tall on the cheque and 23 on the other forms, in step
        // with the 13- and 15-pixel edit fonts checked for the forms.
        const int editHeight = k.cheque ? 21 : 23;
        for (const FieldDef& f : k.fields) {
            SCOPED_TRACE(f.name.toStdString());
            const QRect r(f.pos, f.size);
            // Field positions are relative to the picture's top left, so they are tested against
            // the picture's size placed at (0, 0), not against pictureRect with its offset.
            EXPECT_TRUE(QRect(QPoint(0, 0), k.pictureRect.size()).contains(r)) << r.x() << "," << r.y();
            if (f.kind == ControlKind::Edit)
                EXPECT_EQ(f.size.height(), editHeight);
            if (f.kind == ControlKind::Check)
                EXPECT_EQ(f.size, QSize(17, 17));
            EXPECT_GT(f.size.width(), 0);
            EXPECT_GT(f.size.height(), 0);
            // Across all four kinds, g1 is the only field marked read-only.
            EXPECT_EQ(f.readOnly, f.name == "g1") << "only the attachment's g1 is read-only";
        }
    }
}

// Which controls each form has, and where a few of them stand: the first and last in tab order,
// a memo, a check box, the attachment's line items.
TEST(Catalogue, FamiliesAndPlaces) {
    // Sorts a copy, because the families are compared as sets without regard to tab order.
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    // Kind 1 has 13 + 26 + 6 = 45 fields, kind 2 16 + 25 + 6 = 47, kind 3 4 + 72 = 76 and kind 4
    // 24 + 2 = 26, matching the tab-order counts in kindOrders.
    EXPECT_EQ(sorted(fieldNames(Catalogue::kind(1))),
              sorted(names("m", 1, 13) + names("e", 1, 26) + names("c", 1, 6)));
    EXPECT_EQ(sorted(fieldNames(Catalogue::kind(2))),
              sorted(names("b", 1, 16) + names("a", 1, 25) + names("d", 1, 6)));
    EXPECT_EQ(sorted(fieldNames(Catalogue::kind(3))), sorted(names("g", 1, 4) + names("f", 1, 72)));
    EXPECT_EQ(sorted(fieldNames(Catalogue::kind(4))), sorted(names("z", 1, 24) + QStringList{"x1", "hl"}));

    // Hidden edits: present where the print list expects them.
    struct Hidden {
        int kind;
        const char* name;
        QPoint pos;
    };
    // e28, e29, a26 and a28 lie outside the field families above, so they must be found among the
    // hidden edits, each at its given position.
    for (const Hidden& h : {Hidden{1, "e28", {808, 40}}, Hidden{1, "e29", {808, 104}},
                            Hidden{2, "a26", {792, 112}}, Hidden{2, "a28", {792, 160}}}) {
        const auto& list = Catalogue::kind(h.kind).hiddenEdits;
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const Catalogue::HiddenEditDef& d) { return d.name == h.name; });
        ASSERT_NE(it, list.end()) << h.name;
        EXPECT_EQ(it->pos, h.pos) << h.name;
    }
    // Kinds 1 and 2 each have a third hidden edit whose position is not pinned here.
    EXPECT_EQ(Catalogue::kind(1).hiddenEdits.size(), 3);
    EXPECT_EQ(Catalogue::kind(2).hiddenEdits.size(), 3);
    EXPECT_TRUE(Catalogue::kind(3).hiddenEdits.isEmpty());
    EXPECT_TRUE(Catalogue::kind(4).hiddenEdits.isEmpty());

    // The attachment's tab order leaves its line items for last, the third to eighth before the
    // second.
    const QStringList k3 = fieldNames(Catalogue::kind(3));
    EXPECT_EQ(k3.mid(0, 6), (QStringList{"f1", "g1", "f4", "f2", "f3", "f72"}));
    // Here f20 is followed directly by f29, and f68 by f21, so f21 to f28 are not in numeric
    // order.
    EXPECT_EQ(k3.indexOf("f20") + 1, k3.indexOf("f29"));
    EXPECT_EQ(k3.indexOf("f68") + 1, k3.indexOf("f21"));

    struct Row {
        int kind;
        const char* name;
        ControlKind ck;
        QRect r;
        const char* hint;
    };
    // Each row gives kind, name, control kind, rectangle and hint; an empty hint means the field
    // must have none.
    for (const Row& r : {
             Row{1, "e1", ControlKind::Edit, {656, 24, 81, 23}, ""},
             Row{1, "m6", ControlKind::Memo, {48, 475, 422, 368}, ""},
             Row{1, "c4", ControlKind::Check, {270, 294, 17, 17}, ""},
             Row{1, "e20", ControlKind::Edit, {736, 897, 25, 23}, ""},
             Row{2, "a1", ControlKind::Edit, {264, 72, 140, 23}, ""},
             Row{2, "b16", ControlKind::Memo, {720, 75, 49, 38}, ""},
             Row{2, "d6", ControlKind::Check, {750, 310, 17, 17}, ""},
             Row{2, "a2", ControlKind::Edit, {592, 24, 89, 23}, ""},
             Row{3, "g1", ControlKind::Memo, {235, 107, 510, 54}, ""},
             Row{3, "g4", ControlKind::Memo, {931, 643, 170, 124}, ""},
             // Line items: column 1 one pixel lower, column 8 narrower from line item 3 on.
             Row{3, "f5", ControlKind::Edit, {42, 227, 468, 23}, ""},
             Row{3, "f6", ControlKind::Edit, {522, 226, 90, 23}, ""},
             Row{3, "f20", ControlKind::Edit, {1082, 282, 25, 23}, ""},
             Row{3, "f28", ControlKind::Edit, {1082, 330, 22, 23}, ""},
             Row{3, "f66", ControlKind::Edit, {890, 562, 88, 23}, ""},
             Row{4, "z23", ControlKind::Edit, {835, 9, 118, 21}, "出票全称"},
             Row{4, "z6", ControlKind::Edit, {94, 172, 85, 21}, "存根票据号码"},
             Row{4, "z16", ControlKind::Edit, {181, 268, 30, 21}, "存根 记账"},
             Row{4, "x1", ControlKind::Memo, {336, 141, 465, 52}, ""},
             Row{4, "z24", ControlKind::Edit, {316, 266, 589, 21}, "收款全称"},
             Row{4, "hl", ControlKind::Marker, {792, 112, 17, 23}, ""},
         }) {
        SCOPED_TRACE(r.name);
        // field returns nullptr for a name it does not know, as checked below for "nothing", so
        // the ASSERT stops before a dereference.
        const FieldDef* f = Catalogue::field(Catalogue::kind(r.kind), r.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->kind, r.ck);
        EXPECT_EQ(QRect(f->pos, f->size), r.r);
        EXPECT_EQ(f->hint, QString::fromUtf8(r.hint));
    }
    // On the cheque, every field except x1 and hl carries a hint.
    for (const FieldDef& f : Catalogue::kind(4).fields)
        EXPECT_EQ(f.hint.isEmpty(), f.name == "x1" || f.name == "hl") << f.name.toStdString();
}

// The next widget that Tab would reach from `w` inside `form`.
QWidget* nextTabStop(QWidget* w, QWidget* form) {
    // Follows the focus chain to the first widget that takes Tab focus, is visible within the form
    // and is enabled. If the chain comes back to w, w itself is returned.
    QWidget* next = w->nextInFocusChain();
    while (next != w &&
           !((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(form) && next->isEnabled()))
        next = next->nextInFocusChain();
    return next;
}

// The class name expected for each control kind. Marker and any other kind map to QLineEdit, which
// covers the cheque's hl.
const char* className(ControlKind k) {
    switch (k) {
    case ControlKind::Edit:
        return "FieldEdit";
    case ControlKind::Memo:
        return "FieldMemo";
    case ControlKind::Check:
        return "FieldCheck";
    default:
        return "QLineEdit";
    }
}

// Rules the catalogue must keep whatever its values: every field control has its column in its
// table, of the family its control needs; the layout order, the print order and the searched
// columns name things that exist, each once; the tab order holds every field control once; the
// names of the window's parts are each its own.
TEST(Catalogue, NamesItUsesExist) {
    // everyPart gathers part names and files gathers each kind's file names across all four kinds;
    // both are checked for uniqueness after the loop.
    QStringList everyPart, files;
    for (const KindDef& k : Catalogue::kinds()) {
        SCOPED_TRACE(k.templateName.toStdString());
        // Maps each column of the kind's table to its family, as Schema reports it.
        QHash<QString, Schema::Family> columns;
        for (const Schema::Column& c : Schema::recordColumns(k.table))
            columns.insert(c.name, c.family);
        ASSERT_FALSE(columns.isEmpty());

        QSet<QString> seen;
        for (const FieldDef& f : k.fields) {
            // seen also serves later as the set of all field names for the lookup check.
            EXPECT_FALSE(seen.contains(f.name)) << f.name.toStdString() << " twice in the tab order";
            seen.insert(f.name);
            // Markers have no column in the table, so the column and family checks skip them.
            if (f.kind == ControlKind::Marker)
                continue;
            ASSERT_TRUE(columns.contains(f.name))
                << f.name.toStdString() << " has no column in " << k.table.toStdString();
            // Memo controls need a Memo column and check boxes a Check column; every other control
            // kind needs a Text column.
            const Schema::Family want = f.kind == ControlKind::Memo    ? Schema::Family::Memo
                                        : f.kind == ControlKind::Check ? Schema::Family::Check
                                                                       : Schema::Family::Text;
            EXPECT_EQ(columns.value(f.name), want) << f.name.toStdString();
        }
        for (const QString& name : k.layoutOrder)
            EXPECT_NE(Catalogue::field(k, name), nullptr) << "layout section " << name.toStdString();
        // A printed name may be a field or a hidden edit.
        for (const QString& name : k.printOrder) {
            const bool hidden =
                std::any_of(k.hiddenEdits.begin(), k.hiddenEdits.end(),
                            [&](const Catalogue::HiddenEditDef& h) { return h.name == name; });
            EXPECT_TRUE(Catalogue::field(k, name) || hidden) << "printed " << name.toStdString();
        }
        for (const QString& column : k.searchColumns)
            EXPECT_TRUE(columns.contains(column)) << "searched " << column.toStdString();
        // Every kind must search exactly 18 columns.
        EXPECT_EQ(k.searchColumns.size(), 18);
        EXPECT_TRUE(unique(k.searchColumns));
        EXPECT_TRUE(unique(k.layoutOrder));
        EXPECT_TRUE(unique(k.printOrder));
        // field must find each field by its exact name.
        for (const QString& name : seen)
            EXPECT_EQ(Catalogue::field(k, name)->name, name);
        EXPECT_EQ(Catalogue::field(k, "nothing"), nullptr);

        // Hidden edits are printed and are no field controls.
        for (const Catalogue::HiddenEditDef& h : k.hiddenEdits) {
            EXPECT_EQ(Catalogue::field(k, h.name), nullptr) << h.name.toStdString();
            EXPECT_TRUE(k.printOrder.contains(h.name)) << h.name.toStdString();
        }
        // Only the cheque has a stub; it is printed, and its boxes say so in their hints.
        EXPECT_EQ(k.stubFields.isEmpty(), !k.cheque);
        for (const FieldDef& f : k.fields)
            EXPECT_EQ(k.stubFields.contains(f.name), f.hint.startsWith(QString::fromUtf8("存根")))
                << f.name.toStdString();
        for (const QString& name : k.stubFields)
            EXPECT_TRUE(k.printOrder.contains(name)) << name.toStdString();

        for (const QString& name : partNames(k))
            if (!name.isEmpty())
                everyPart << name;
        // templateName is included so that two kinds cannot share it or collide with the other
        // files' names.
        files << k.offsetFile << k.layoutFile << k.templateName;
    }
    // Each part of the main window has a name of its own, each kind files of its own.
    EXPECT_TRUE(unique(everyPart)) << everyPart.join(' ').toStdString();
    EXPECT_TRUE(unique(files));
}

// Every field control must be a direct child of the canvas, carry the catalogue's object name and
// stand in the catalogue's tab order.
TEST(KindForm, EveryFieldControlAtItsPlaceInTabOrder) {
    for (const KindDef& k : Catalogue::kinds()) {
        SCOPED_TRACE(k.templateName.toStdString());
        KindForm form(k);
        form.resize(1100, 700);
        form.show();
        QWidget* canvas = Controls::canvas(form);
        ASSERT_NE(canvas, nullptr);
        ASSERT_EQ(form.fieldsInTabOrder().size(), k.fields.size());
        // Edits and the marker use 13 pixels on the cheque and 15 elsewhere; memos and check boxes
        // use 15 pixels on every form.
        const int fontPx = k.number == 4 ? 13 : 15;
        for (int i = 0; i < k.fields.size(); ++i) {
            const FieldDef& f = k.fields[i];
            SCOPED_TRACE(f.name.toStdString());
            QWidget* w = canvas->findChild<QWidget*>(f.name, Qt::FindDirectChildrenOnly);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(form.field(f.name), w);
            EXPECT_EQ(form.fieldsInTabOrder()[i], w);
            EXPECT_STREQ(w->metaObject()->className(), className(f.kind));
            EXPECT_EQ(w->geometry(), QRect(f.pos, f.size));
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(w->isEnabled());
            EXPECT_EQ(w->toolTip(), f.hint);
            EXPECT_EQ(w->font().family(), QString::fromUtf8("宋体"));
            if (f.kind == ControlKind::Edit || f.kind == ControlKind::Marker)
                EXPECT_EQ(w->font().pixelSize(), fontPx);
            else
                EXPECT_EQ(w->font().pixelSize(), 15);
            // A memo's read-only flag follows the catalogue, while an edit is never read-only.
            if (auto* memo = qobject_cast<FieldMemo*>(w))
                EXPECT_EQ(memo->isReadOnly(), f.readOnly);
            if (auto* edit = qobject_cast<FieldEdit*>(w))
                EXPECT_FALSE(edit->isReadOnly());
            // The last field is not checked, so whether Tab wraps from it back to the first is
            // left open.
            if (i + 1 < k.fields.size())
                EXPECT_EQ(nextTabStop(w, &form), form.fieldsInTabOrder()[i + 1])
                    << "after " << f.name.toStdString() << " comes "
                    << nextTabStop(w, &form)->objectName().toStdString();
        }
        // edit returns a control only for an Edit field; this is checked on each kind's first
        // field.
        EXPECT_EQ(form.edit(k.fields.first().name) != nullptr, k.fields.first().kind == ControlKind::Edit);

        // Hidden edits sit on the canvas at their catalogue position but stay invisible and empty,
        // with the 15-pixel font.
        for (const Catalogue::HiddenEditDef& h : k.hiddenEdits) {
            QLineEdit* e = Controls::hiddenEdit(form, h.name);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->parentWidget(), canvas);
            EXPECT_EQ(e->objectName(), h.name);
            EXPECT_EQ(e->pos(), h.pos);
            EXPECT_FALSE(e->isVisible());
            EXPECT_TRUE(e->text().isEmpty());
            EXPECT_EQ(e->font().family(), QString::fromUtf8("宋体"));
            EXPECT_EQ(e->font().pixelSize(), 15); // 11 points
        }

        // The picture under the fields, showing the built-in blank form.
        auto* pic = canvas->findChild<TemplatePicture*>(k.picture);
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(form.picture(), pic);
        EXPECT_EQ(pic->image().size(), k.builtinPictureSize);
        // Qt stacks siblings in creation order, so index 0 means the picture is painted beneath
        // every field.
        EXPECT_EQ(canvas->children().indexOf(pic), 0) << "the picture lies under the fields";
        // Scrollable kinds place the canvas inside a scroll area named k.canvas. The cheque has no
        // scroll area; its canvas itself bears that name, 301 pixels tall and as wide as the form.
        if (k.scrollable) {
            auto* box = form.findChild<QScrollArea*>(k.canvas);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(form.scrollBox(), box);
            EXPECT_EQ(box->widget(), canvas);
            EXPECT_EQ(pic->geometry(), k.pictureRect);
            EXPECT_TRUE(canvas->rect().contains(k.pictureRect));
            // Scrolling moves the canvas, never the controls on it.
            const QPoint before = form.fieldsInTabOrder().last()->pos();
            // Both scroll bars go to their maximum. The vertical maximum being above zero shows
            // that the canvas is taller than the viewport.
            box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
            box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum());
            EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
            EXPECT_EQ(form.fieldsInTabOrder().last()->pos(), before);
        } else {
            EXPECT_EQ(form.scrollBox(), nullptr);
            EXPECT_EQ(canvas->objectName(), k.canvas);
            EXPECT_EQ(canvas->height(), 301);
            EXPECT_EQ(canvas->width(), form.width());
            EXPECT_EQ(pic->geometry(), canvas->rect()) << "the cheque picture fills its panel";
        }
    }
}

TEST(KindForm, ToolPanelControlsAndCaptions) {
    for (const KindDef& k : Catalogue::kinds()) {
        SCOPED_TRACE(k.templateName.toStdString());
        KindForm form(k);
        form.resize(1300, 900);
        form.show();
        auto* panel = form.findChild<QFrame*>(k.toolPanel);
        ASSERT_NE(panel, nullptr);
        // Both lookups search recursively under the panel.
        auto in = [&](const QString& name) { return panel->findChild<QWidget*>(name); };
        auto button = [&](const QString& name) { return panel->findChild<QPushButton*>(name); };
        ASSERT_NE(button(k.addButton), nullptr);
        ASSERT_NE(button(k.saveButton), nullptr);
        ASSERT_NE(button(k.deleteButton), nullptr);
        ASSERT_NE(button(k.printButton), nullptr);
        ASSERT_NE(button(k.pictureButton), nullptr);
        EXPECT_EQ(button(k.addButton)->text(), QString::fromUtf8("增加&A"));
        EXPECT_EQ(button(k.saveButton)->text(), QString::fromUtf8("保存&S"));
        EXPECT_EQ(button(k.deleteButton)->text(), k.deleteCaption);
        EXPECT_EQ(button(k.printButton)->text(), QString::fromUtf8("打印&P"));
        EXPECT_EQ(form.addButton(), button(k.addButton));
        EXPECT_EQ(form.saveButton(), button(k.saveButton));
        EXPECT_EQ(form.deleteButton(), button(k.deleteButton));
        EXPECT_EQ(Controls::printButton(form), button(k.printButton));
        EXPECT_EQ(Controls::pictureButton(form), button(k.pictureButton));

        // Left to right: Add, Save, Delete, Print; the cheque has Delete before Save.
        QVector<QWidget*> order{button(k.addButton), button(k.saveButton), button(k.deleteButton),
                                button(k.printButton)};
        // The expected order on the cheque becomes Add, Delete, Save, Print.
        if (k.number == 4)
            std::swap(order[1], order[2]);
        // geometry().right() is x + width - 1, so this requires a gap or direct contact between
        // neighbours and no overlap.
        for (int i = 1; i < order.size(); ++i)
            EXPECT_LT(order[i - 1]->geometry().right(), order[i]->x());

        QLineEdit* hx = panel->findChild<QLineEdit*>(k.hxEdit);
        QLineEdit* zx = panel->findChild<QLineEdit*>(k.zxEdit);
        QLineEdit* djtp = panel->findChild<QLineEdit*>(k.picturePathEdit);
        QLineEdit* kname = panel->findChild<QLineEdit*>(k.templateNameEdit);
        auto* hxd = panel->findChild<QRadioButton*>(k.hxRadio);
        auto* zxd = panel->findChild<QRadioButton*>(k.zxRadio);
        ASSERT_TRUE(hx && zx && djtp && kname && hxd && zxd);
        EXPECT_EQ(Controls::hxEdit(form), hx);
        EXPECT_EQ(Controls::zxEdit(form), zx);
        EXPECT_EQ(Controls::picturePathEdit(form), djtp);
        EXPECT_EQ(Controls::templateNameEdit(form), kname);
        EXPECT_EQ(Controls::portraitRadio(form), hxd);
        EXPECT_EQ(Controls::landscapeRadio(form), zxd);
        EXPECT_FALSE(kname->isVisible());
        EXPECT_TRUE(djtp->text().isEmpty());
        EXPECT_EQ(hxd->text(), QString::fromUtf8("横向"));
        EXPECT_EQ(zxd->text(), QString::fromUtf8("纵向"));
        // The portrait radio starts checked only on the cheque, and the landscape radio never
        // does.
        EXPECT_EQ(hxd->isChecked(), k.number == 4) << "only the cheque starts with 横向 selected";
        EXPECT_FALSE(zxd->isChecked());

        // Each caption stands just left of the control it names.
        auto labelBefore = [&](QWidget* w) -> QString {
            // Returns the first label, in findChildren order, whose right edge ends less than 12
            // pixels left of w and whose centre is within 6 pixels of w's centre vertically. If
            // none matches, the result is empty.
            for (QLabel* l : panel->findChildren<QLabel*>())
                if (l->geometry().right() < w->x() && w->x() - l->geometry().right() < 12 &&
                    std::abs(l->geometry().center().y() - w->geometry().center().y()) < 6)
                    return l->text();
            return {};
        };
        EXPECT_EQ(labelBefore(hx), k.hxLabel);
        EXPECT_EQ(labelBefore(zx), QString::fromUtf8("纵向："));
        EXPECT_EQ(labelBefore(hxd), QString::fromUtf8("方向:"));
        EXPECT_EQ(labelBefore(djtp), QString::fromUtf8("更换单据图片："));
        EXPECT_GT(hxd->y(), hx->geometry().bottom()) << "orientation below the offsets";
        EXPECT_LT(zx->geometry().right(), order[0]->x());
        EXPECT_LT(order[3]->geometry().right(), djtp->x());
        EXPECT_LT(djtp->geometry().right(), button(k.pictureButton)->x())
            << "browse button right of the path";

        // Only the cheque has the check box dycg, placed below the offset edits and left of the
        // buttons.
        auto* dycg = panel->findChild<QCheckBox*>("dycg");
        if (k.number == 4) {
            ASSERT_NE(dycg, nullptr);
            EXPECT_EQ(Controls::noStubCheck(form), dycg);
            EXPECT_EQ(dycg->text(), QString::fromUtf8("不打印存根(横向约：-60)"));
            EXPECT_GT(dycg->y(), hx->geometry().bottom());
            EXPECT_LT(dycg->geometry().right(), order[0]->x());
        } else {
            EXPECT_EQ(dycg, nullptr);
        }
        EXPECT_TRUE(in(k.hxEdit)->isVisible());
    }
}

// On a 1024-pixel screen as on a wide one, every control of a tool panel lies inside the panel,
// in the order of its captions, and the picture path keeps a usable width.
TEST(KindForm, ToolPanelStaysReachableOnSmallAndWideScreens) {
    // Each kind is tried at a narrow and a wide width, and the panel must span the form's full
    // width.
    for (int width : {1000, 1900}) {
        for (const KindDef& k : Catalogue::kinds()) {
            SCOPED_TRACE(k.templateName.toStdString() + " at " + std::to_string(width));
            KindForm form(k);
            form.resize(width, 700);
            form.show();
            auto* panel = form.findChild<QFrame*>(k.toolPanel);
            ASSERT_NE(panel, nullptr);
            ASSERT_EQ(panel->width(), width);
            // Every visible direct child must lie wholly inside the panel's rectangle; hidden
            // ones, such as kname, are exempt.
            for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->isVisible())
                    EXPECT_TRUE(panel->rect().contains(w->geometry()))
                        << w->objectName().toStdString() << " at " << w->geometry().x() << "+"
                        << w->geometry().width();
            QLineEdit* path = Controls::picturePathEdit(form);
            EXPECT_GE(path->width(), 160);
            EXPECT_LT(path->geometry().right(), Controls::pictureButton(form)->x());
            // Read left to right, then top to bottom: the path comes after the print button.
            const QRect print = Controls::printButton(form)->geometry();
            // The path either stands right of the print button or sits on a lower line once the
            // panel wraps.
            EXPECT_TRUE(path->x() > print.right() || path->y() > print.bottom());
        }
    }
}

// A 1280-pixel screen, the most common in an office, shows every tool panel, the document's
// number included, on one line, so the cheque's list keeps its height.
TEST(KindForm, ToolPanelIsOneLineAt1280Pixels) {
    for (const KindDef& k : Catalogue::kinds()) {
        SCOPED_TRACE(k.templateName.toStdString());
        KindForm form(k);
        form.resize(1270, 700); // the page inside the tab widget of a 1280-pixel window
        form.show();
        auto* panel = form.findChild<ToolPanel*>(k.toolPanel);
        ASSERT_NE(panel, nullptr);
        // isWrapped false means the panel stays on one line. The number label must then fit
        // between the preview button and the picture path.
        EXPECT_FALSE(panel->isWrapped());
        const QRect number = Controls::numberLabel(form)->geometry();
        EXPECT_GT(number.left(), Controls::previewButton(form)->geometry().right());
        EXPECT_LT(number.right(), Controls::picturePathEdit(form)->x());
        EXPECT_TRUE(panel->rect().contains(number));
    }
}

TEST(KindForm, ChequeExtrasAndSearchBar) {
    KindForm form(Catalogue::kind(4));
    form.resize(1200, 800);
    form.show();
    QWidget* jzpan = Controls::canvas(form);

    auto* szd = jzpan->findChild<QDateEdit*>("szd");
    ASSERT_NE(szd, nullptr);
    EXPECT_EQ(form.datePicker(), szd);
    EXPECT_EQ(szd->geometry(), QRect(958, 49, 20, 23));
    EXPECT_TRUE(szd->calendarPopup());
    // The date picker starts on today's date.
    EXPECT_EQ(szd->date(), QDate::currentDate());

    auto* yw = jzpan->findChild<QRadioButton*>("yw");
    auto* zw = jzpan->findChild<QRadioButton*>("zw");
    auto* dyhl = jzpan->findChild<QCheckBox*>("dyhl");
    ASSERT_TRUE(yw && zw && dyhl);
    EXPECT_EQ(form.englishRadio(), yw);
    EXPECT_EQ(form.chineseRadio(), zw);
    EXPECT_EQ(Controls::crossingCheck(form), dyhl);
    EXPECT_EQ(yw->text(), QString::fromUtf8("英文"));
    EXPECT_EQ(zw->text(), QString::fromUtf8("中文"));
    EXPECT_EQ(dyhl->text(), QString::fromUtf8("打印划线"));
    EXPECT_EQ(yw->geometry(), QRect(824, 184, 73, 17));
    EXPECT_EQ(zw->geometry(), QRect(904, 184, 73, 17));
    EXPECT_EQ(dyhl->geometry(), QRect(768, 80, 97, 17));
    EXPECT_TRUE(yw->isChecked());
    EXPECT_FALSE(zw->isChecked());
    EXPECT_FALSE(dyhl->isChecked());

    // The language pair and the orientation pair are separate choices.
    zw->click();
    EXPECT_TRUE(zw->isChecked());
    EXPECT_FALSE(yw->isChecked());
    EXPECT_TRUE(Controls::portraitRadio(form)->isChecked());
    Controls::landscapeRadio(form)->click();
    EXPECT_TRUE(Controls::landscapeRadio(form)->isChecked());
    EXPECT_FALSE(Controls::portraitRadio(form)->isChecked());
    EXPECT_TRUE(zw->isChecked());

    // The marker hl is a read-only line edit showing "/".
    QLineEdit* hl = Controls::marker(form);
    ASSERT_NE(hl, nullptr);
    EXPECT_EQ(hl->objectName(), "hl");
    EXPECT_EQ(hl->text(), "/");
    EXPECT_TRUE(hl->isReadOnly());

    // Search bar between the cheque panel and the grid's place.
    auto* jepan = form.findChild<QFrame*>("jepan");
    ASSERT_NE(jepan, nullptr);
    EXPECT_EQ(jepan->height(), 25);
    // bottom() is y + height - 1, so + 1 places the search bar directly under the canvas with no
    // gap, and the grid holder directly under the bar.
    EXPECT_EQ(jepan->y(), jzpan->geometry().bottom() + 1);
    auto* label = jepan->findChild<QLabel*>("Label4");
    auto* lcjzd = jepan->findChild<QLineEdit*>("lcjzd");
    ASSERT_TRUE(label && lcjzd);
    EXPECT_EQ(form.searchEdit(), lcjzd);
    EXPECT_EQ(label->text(), QString::fromUtf8("智能查询："));
    EXPECT_EQ(label->pos(), QPoint(8, 5));
    EXPECT_EQ(lcjzd->pos(), QPoint(74, 2));
    EXPECT_EQ(lcjzd->width(), 121);
    EXPECT_EQ(label->font().pixelSize(), 13);
    EXPECT_EQ(lcjzd->font().pixelSize(), 13);
    QWidget* holder = form.gridHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(holder->layout(), nullptr);
    EXPECT_EQ(holder->y(), jepan->geometry().bottom() + 1);
    // The holder reaches the form's last pixel row.
    EXPECT_EQ(holder->geometry().bottom(), form.height() - 1) << "the grid fills the rest";

    // The trade forms have none of these.
    KindForm decl(Catalogue::kind(1));
    EXPECT_EQ(decl.datePicker(), nullptr);
    EXPECT_EQ(Controls::marker(decl), nullptr);
    EXPECT_EQ(decl.searchEdit(), nullptr);
    EXPECT_EQ(decl.gridHolder(), nullptr);
}

// Only kinds 1 to 3 are checked here, since the cheque has no list tab.
TEST(ListTab, SearchBarAboveTheGrid) {
    for (int n = 1; n <= 3; ++n) {
        const KindDef& k = Catalogue::kind(n);
        SCOPED_TRACE(n);
        ListTab tab(k);
        tab.resize(1000, 700);
        tab.show();
        auto* panel = tab.findChild<QFrame*>(k.searchPanel);
        ASSERT_NE(panel, nullptr);
        // A 41-pixel search panel across the full width at the top, with the grid holder filling
        // the remaining 700 - 41 = 659 pixels below it.
        EXPECT_EQ(panel->geometry(), QRect(0, 0, 1000, 41));
        auto* label = panel->findChild<QLabel*>(k.searchLabel);
        auto* edit = panel->findChild<QLineEdit*>(k.searchEdit);
        ASSERT_TRUE(label && edit);
        EXPECT_EQ(tab.searchEdit(), edit);
        EXPECT_EQ(label->text(), QString::fromUtf8("智能查询："));
        EXPECT_EQ(label->pos(), QPoint(16, 13));
        EXPECT_EQ(edit->pos(), QPoint(90, 10));
        EXPECT_EQ(edit->width(), 121);
        EXPECT_EQ(label->font().family(), QString::fromUtf8("宋体"));
        EXPECT_EQ(label->font().pixelSize(), 13);
        EXPECT_EQ(edit->font().pixelSize(), 13);
        ASSERT_NE(tab.gridHolder(), nullptr);
        EXPECT_NE(tab.gridHolder()->layout(), nullptr);
        EXPECT_EQ(tab.gridHolder()->geometry(), QRect(0, 41, 1000, 659));
    }
}

} // namespace
