#include "databound/FieldCheck.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"
#include "kinds/Catalogue.h"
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

QStringList names(const char* letter, int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::fromLatin1(letter) + QString::number(i);
    return out;
}

QStringList fieldNames(const KindDef& k) {
    QStringList out;
    for (const FieldDef& f : k.fields)
        out << f.name;
    return out;
}

// Items of the kind table, as the users of the catalogue look them up.
struct KindItems {
    const char* templateName;
    const char* formTab;
    const char* formCaption;
    const char* listTab;
    const char* listCaption;
    const char* grid;
    const char* searchEdit;
    const char* searchLabel;
    const char* searchPanel;
    const char* canvas;
    const char* picture;
    QRect pictureRect;
    QSize builtinSize;
    const char* toolPanel;
    const char* add;
    const char* save;
    const char* del;
    const char* deleteCaption;
    const char* hxLabel;
    const char* tpbtn;
    const char* djtp;
    const char* deleteQuestion;
    int fieldCount;
};

const KindItems expectedItems[4] = {
    {"进口单1",
     "TabSheet3",
     "进出口申报单",
     "TabSheet4",
     "进出口申报单明细",
     "DBGridEh1",
     "lc1",
     "Label1",
     "Panel3",
     "jk1box",
     "dj1",
     QRect(1, 0, 801, 1123),
     QSize(793, 1121),
     "Panel1",
     "BitBtn3",
     "BitBtn5",
     "BitBtn4",
     "\u522A除&D",
     "打印位置调整 \u6A6B向：",
     "tpbtn",
     "djtp",
     "您是否确定要删除这笔进账单记录吗?",
     45},
    {"进口单2",
     "TabSheet5",
     "进口准照",
     "TabSheet6",
     "进口准照明细",
     "DBGridEh2",
     "lc2",
     "Label2",
     "Panel4",
     "jk2box",
     "dj2",
     QRect(0, 0, 801, 1123),
     QSize(793, 1121),
     "Panel2",
     "BitBtn16",
     "BitBtn18",
     "BitBtn17",
     "\u5220除&D",
     "打印位置调整 横向：",
     "tpbtn2",
     "djtp2",
     "您是否确定要删除这笔进账单记录吗?",
     47},
    {"进口单3",
     "TabSheet7",
     "附件",
     "TabSheet8",
     "附件明\u7D30",
     "DBGridEh3",
     "lc3",
     "Label16",
     "Panel7",
     "jk3box",
     "dj3",
     QRect(0, 0, 1123, 793),
     QSize(1121, 793),
     "Panel5",
     "BitBtn20",
     "BitBtn22",
     "BitBtn21",
     "删除&D",
     "打印位置调整 横向：",
     "tpbtn3",
     "djtp3",
     "您是否确定要删除这笔进账单记录吗?",
     76},
    {"支票",
     "jzd",
     "支票打印",
     "",
     "",
     "jgrid",
     "lcjzd",
     "Label4",
     "jepan",
     "jzpan",
     "dj4",
     QRect(0, 0, 1000, 301),
     QSize(1000, 300),
     "Panel6",
     "BitBtn12",
     "BitBtn14",
     "BitBtn15",
     "删除&D",
     "打印位置调整 横向：",
     "tpbtn4",
     "djtp4",
     "您是否确定要删除这笔支票记录吗?",
     26},
};

TEST(Catalogue, KindItemsAndOrders) {
    ASSERT_EQ(Catalogue::kinds().size(), 4);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const KindDef& k = Catalogue::kind(n);
        const KindItems& e = expectedItems[n - 1];
        const QString d = QString::number(n);
        EXPECT_EQ(k.number, n);
        EXPECT_EQ(k.templateName, QString::fromUtf8(e.templateName));
        EXPECT_EQ(k.formTab, e.formTab);
        EXPECT_EQ(k.formCaption, QString::fromUtf8(e.formCaption));
        EXPECT_EQ(k.listTab, e.listTab);
        EXPECT_EQ(k.listCaption, QString::fromUtf8(e.listCaption));
        EXPECT_EQ(k.grid, e.grid);
        EXPECT_EQ(k.searchEdit, e.searchEdit);
        EXPECT_EQ(k.searchLabel, e.searchLabel);
        EXPECT_EQ(k.searchPanel, e.searchPanel);
        EXPECT_EQ(k.table, "jk" + d);
        EXPECT_EQ(k.querySet, "jk" + d + "qry");
        EXPECT_EQ(k.dataSource, "jk" + d + "dst");
        EXPECT_EQ(k.openSql, "select * from jk" + d + QString::fromUtf8(" order by 编号"));
        EXPECT_EQ(k.canvas, e.canvas);
        EXPECT_EQ(k.scrollable, n != 4);
        EXPECT_EQ(k.picture, e.picture);
        EXPECT_EQ(k.pictureRect, e.pictureRect);
        EXPECT_EQ(k.stretchPicture, n != 4);
        EXPECT_EQ(k.builtinPictureSize, e.builtinSize);
        EXPECT_EQ(k.toolPanel, e.toolPanel);
        EXPECT_EQ(k.hxEdit, "j" + d + "hx");
        EXPECT_EQ(k.zxEdit, "j" + d + "zx");
        EXPECT_EQ(k.hxRadio, "j" + d + "hxd");
        EXPECT_EQ(k.zxRadio, "j" + d + "zxd");
        EXPECT_EQ(k.hxLabel, QString::fromUtf8(e.hxLabel));
        EXPECT_EQ(k.printButton, "j" + d + "btn");
        EXPECT_EQ(k.addButton, e.add);
        EXPECT_EQ(k.saveButton, e.save);
        EXPECT_EQ(k.deleteButton, e.del);
        EXPECT_EQ(k.deleteCaption, QString::fromUtf8(e.deleteCaption));
        EXPECT_EQ(k.deleteQuestion, QString::fromUtf8(e.deleteQuestion));
        EXPECT_EQ(k.pictureButton, e.tpbtn);
        EXPECT_EQ(k.picturePathEdit, e.djtp);
        EXPECT_EQ(k.templateNameEdit, "kname" + d);
        EXPECT_EQ(k.offsetFile, "config" + d + ".txt");
        EXPECT_EQ(k.layoutFile, QString::fromUtf8(e.templateName) + ".ini");
        EXPECT_EQ(k.fields.size(), e.fieldCount);
        EXPECT_EQ(k.searchColumns.size(), 18);
        // Every name is unique and resolvable.
        const QStringList all = fieldNames(k);
        EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
        for (const QString& name : all)
            EXPECT_EQ(Catalogue::field(k, name)->name, name);
        EXPECT_EQ(Catalogue::field(k, "nothing"), nullptr);
    }
    // The characters that differ from their everyday form.
    EXPECT_EQ(Catalogue::kind(1).deleteCaption.at(0).unicode(), 0x522A);
    EXPECT_EQ(Catalogue::kind(2).deleteCaption.at(0).unicode(), 0x5220);
    EXPECT_EQ(Catalogue::kind(1).hxLabel.at(7).unicode(), 0x6A6B);
    EXPECT_EQ(Catalogue::kind(3).listCaption.at(3).unicode(), 0x7D30);
}

TEST(Catalogue, FamiliesLayoutAndPrintOrders) {
    const KindDef& k1 = Catalogue::kind(1);
    const KindDef& k2 = Catalogue::kind(2);
    const KindDef& k3 = Catalogue::kind(3);
    const KindDef& k4 = Catalogue::kind(4);
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    EXPECT_EQ(sorted(fieldNames(k1)), sorted(names("m", 1, 13) + names("e", 1, 26) + names("c", 1, 6)));
    EXPECT_EQ(sorted(fieldNames(k2)), sorted(names("b", 1, 16) + names("a", 1, 25) + names("d", 1, 6)));
    EXPECT_EQ(sorted(fieldNames(k3)), sorted(names("g", 1, 4) + names("f", 1, 72)));
    EXPECT_EQ(sorted(fieldNames(k4)), sorted(names("z", 1, 24) + (QStringList{"x1", "hl"})));

    EXPECT_EQ(k1.layoutOrder, names("m", 1, 13) + names("e", 1, 26) + names("c", 1, 6));
    EXPECT_EQ(k2.layoutOrder, names("b", 1, 13) + names("a", 1, 25) + names("d", 1, 6));
    EXPECT_EQ(k3.layoutOrder, names("g", 1, 4) + names("f", 1, 72));
    EXPECT_EQ(k4.layoutOrder, names("z", 1, 24) + (QStringList{"x1", "hl"}));
    EXPECT_EQ(k1.printOrder, names("m", 1, 13) + names("e", 1, 29) + names("c", 1, 6));
    EXPECT_EQ(k2.printOrder, names("b", 1, 13) + names("a", 1, 28) + names("d", 1, 6));
    EXPECT_EQ(k3.printOrder, names("g", 1, 4) + names("f", 1, 72));
    EXPECT_EQ(k4.printOrder, QStringList{"x1"} + names("z", 1, 24));

    // Hidden edits: present where the print list expects them, not field controls.
    const QVector<QPair<QString, QPoint>> hidden{{"e27", {808, 72}},  {"e28", {808, 40}},
                                                 {"e29", {808, 104}}, {"a26", {792, 112}},
                                                 {"a27", {792, 136}}, {"a28", {792, 160}}};
    for (int i = 0; i < hidden.size(); ++i) {
        const KindDef& k = i < 3 ? k1 : k2;
        EXPECT_EQ(k.hiddenEdits[i % 3].name, hidden[i].first);
        EXPECT_EQ(k.hiddenEdits[i % 3].pos, hidden[i].second);
        EXPECT_EQ(Catalogue::field(k, hidden[i].first), nullptr);
    }
    EXPECT_TRUE(k3.hiddenEdits.isEmpty());
    EXPECT_TRUE(k4.hiddenEdits.isEmpty());

    // The attachment's tab order, written out.
    EXPECT_EQ(fieldNames(k3), (QStringList{"f1", "g1", "f4", "f2", "f3", "f72", "f5", "f69", "f70", "f71",
                                           "g3", "g2", "f6", "f7", "g4"} +
                               names("f", 8, 20) + names("f", 29, 68) + names("f", 21, 28)));
    // Its line items: column 1 one pixel lower, column 8 narrower from line item 2 on.
    struct Cell {
        const char* name;
        int left, top, width;
    };
    for (const Cell& c : {Cell{"f5", 42, 227, 468}, Cell{"f6", 522, 226, 90}, Cell{"f7", 618, 226, 34},
                          Cell{"f8", 658, 226, 128}, Cell{"f9", 794, 226, 88}, Cell{"f11", 986, 226, 88},
                          Cell{"f12", 1082, 226, 25}, Cell{"f20", 1082, 282, 25}, Cell{"f28", 1082, 330, 22},
                          Cell{"f37", 42, 427, 468}, Cell{"f61", 42, 563, 468}, Cell{"f66", 890, 562, 88},
                          Cell{"f68", 1082, 562, 22}}) {
        SCOPED_TRACE(c.name);
        const FieldDef* f = Catalogue::field(k3, c.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->kind, ControlKind::Edit);
        EXPECT_EQ(QRect(f->pos, f->size), QRect(c.left, c.top, c.width, 23));
    }
    for (const FieldDef& f : k3.fields)
        EXPECT_EQ(f.readOnly, f.name == "g1") << f.name.toStdString();

    // Rows of the placement tables, from each end and the middle.
    struct Row {
        int kind;
        const char* name;
        ControlKind ck;
        QRect r;
        const char* hint;
    };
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
             Row{4, "z23", ControlKind::Edit, {835, 9, 118, 21}, "出票全称"},
             Row{4, "z6", ControlKind::Edit, {94, 172, 85, 21}, "存根票据号码"},
             Row{4, "z16", ControlKind::Edit, {181, 268, 30, 21}, "存根 记账"},
             Row{4, "x1", ControlKind::Memo, {336, 141, 465, 52}, ""},
             Row{4, "z24", ControlKind::Edit, {316, 266, 589, 21}, "收款全称"},
             Row{4, "hl", ControlKind::Marker, {792, 112, 17, 23}, ""},
         }) {
        SCOPED_TRACE(r.name);
        const FieldDef* f = Catalogue::field(Catalogue::kind(r.kind), r.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->kind, r.ck);
        EXPECT_EQ(QRect(f->pos, f->size), r.r);
        EXPECT_EQ(f->hint, QString::fromUtf8(r.hint));
    }
    EXPECT_EQ(k1.fields.first().name, "e1");
    EXPECT_EQ(k1.fields.last().name, "e20");
    EXPECT_EQ(k2.fields.last().name, "a2");
    EXPECT_EQ(k4.fields.first().name, "z23");
    EXPECT_EQ(k4.fields.last().name, "hl");
    for (const FieldDef& f : k4.fields)
        EXPECT_EQ(f.hint.isEmpty(), f.name == "x1" || f.name == "hl") << f.name.toStdString();
}

// The next widget that Tab would reach from `w` inside `form`.
QWidget* nextTabStop(QWidget* w, QWidget* form) {
    QWidget* next = w->nextInFocusChain();
    while (next != w &&
           !((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(form) && next->isEnabled()))
        next = next->nextInFocusChain();
    return next;
}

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
// columns name things that exist; the tab order holds every field control once.
TEST(Catalogue, NamesItUsesExist) {
    for (const KindDef& k : Catalogue::kinds()) {
        SCOPED_TRACE(k.templateName.toStdString());
        QHash<QString, Schema::Family> columns;
        for (const Schema::Column& c : Schema::recordColumns(k.table))
            columns.insert(c.name, c.family);
        ASSERT_FALSE(columns.isEmpty());

        QSet<QString> seen;
        for (const FieldDef& f : k.fields) {
            EXPECT_FALSE(seen.contains(f.name)) << f.name.toStdString() << " twice in the tab order";
            seen.insert(f.name);
            if (f.kind == ControlKind::Marker)
                continue;
            ASSERT_TRUE(columns.contains(f.name))
                << f.name.toStdString() << " has no column in " << k.table.toStdString();
            const Schema::Family want = f.kind == ControlKind::Memo    ? Schema::Family::Memo
                                        : f.kind == ControlKind::Check ? Schema::Family::Check
                                                                       : Schema::Family::Text;
            EXPECT_EQ(columns.value(f.name), want) << f.name.toStdString();
        }
        for (const QString& name : k.layoutOrder)
            EXPECT_NE(Catalogue::field(k, name), nullptr) << "layout section " << name.toStdString();
        for (const QString& name : k.printOrder) {
            const bool hidden =
                std::any_of(k.hiddenEdits.begin(), k.hiddenEdits.end(),
                            [&](const Catalogue::HiddenEditDef& h) { return h.name == name; });
            EXPECT_TRUE(Catalogue::field(k, name) || hidden) << "printed " << name.toStdString();
        }
        for (const QString& column : k.searchColumns)
            EXPECT_TRUE(columns.contains(column)) << "searched " << column.toStdString();
        EXPECT_EQ(k.searchColumns.size(), 18);
    }
}

TEST(KindForm, EveryFieldControlAtItsPlaceInTabOrder) {
    for (const KindDef& k : Catalogue::kinds()) {
        SCOPED_TRACE(k.templateName.toStdString());
        KindForm form(k);
        form.resize(1100, 700);
        form.show();
        QWidget* canvas = form.canvas();
        ASSERT_NE(canvas, nullptr);
        ASSERT_EQ(form.fieldsInTabOrder().size(), k.fields.size());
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
            if (auto* memo = qobject_cast<FieldMemo*>(w))
                EXPECT_EQ(memo->isReadOnly(), f.readOnly);
            if (auto* edit = qobject_cast<FieldEdit*>(w))
                EXPECT_FALSE(edit->isReadOnly());
            if (i + 1 < k.fields.size())
                EXPECT_EQ(nextTabStop(w, &form), form.fieldsInTabOrder()[i + 1])
                    << "after " << f.name.toStdString() << " comes "
                    << nextTabStop(w, &form)->objectName().toStdString();
        }
        EXPECT_EQ(form.edit(k.fields.first().name) != nullptr, k.fields.first().kind == ControlKind::Edit);

        for (const Catalogue::HiddenEditDef& h : k.hiddenEdits) {
            QLineEdit* e = form.hiddenEdit(h.name);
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
        EXPECT_EQ(canvas->children().indexOf(pic), 0) << "the picture lies under the fields";
        if (k.scrollable) {
            auto* box = form.findChild<QScrollArea*>(k.canvas);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(form.scrollBox(), box);
            EXPECT_EQ(box->widget(), canvas);
            EXPECT_EQ(pic->geometry(), k.pictureRect);
            EXPECT_TRUE(canvas->rect().contains(k.pictureRect));
            // Scrolling moves the canvas, never the controls on it.
            const QPoint before = form.fieldsInTabOrder().last()->pos();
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
        EXPECT_EQ(form.printButton(), button(k.printButton));
        EXPECT_EQ(form.pictureButton(), button(k.pictureButton));

        // Left to right: Add, Save, Delete, Print; the cheque has Delete before Save.
        QVector<QWidget*> order{button(k.addButton), button(k.saveButton), button(k.deleteButton),
                                button(k.printButton)};
        if (k.number == 4)
            std::swap(order[1], order[2]);
        for (int i = 1; i < order.size(); ++i)
            EXPECT_LT(order[i - 1]->geometry().right(), order[i]->x());

        QLineEdit* hx = panel->findChild<QLineEdit*>(k.hxEdit);
        QLineEdit* zx = panel->findChild<QLineEdit*>(k.zxEdit);
        QLineEdit* djtp = panel->findChild<QLineEdit*>(k.picturePathEdit);
        QLineEdit* kname = panel->findChild<QLineEdit*>(k.templateNameEdit);
        auto* hxd = panel->findChild<QRadioButton*>(k.hxRadio);
        auto* zxd = panel->findChild<QRadioButton*>(k.zxRadio);
        ASSERT_TRUE(hx && zx && djtp && kname && hxd && zxd);
        EXPECT_EQ(form.hxEdit(), hx);
        EXPECT_EQ(form.zxEdit(), zx);
        EXPECT_EQ(form.picturePathEdit(), djtp);
        EXPECT_EQ(form.templateNameEdit(), kname);
        EXPECT_EQ(form.hxRadio(), hxd);
        EXPECT_EQ(form.zxRadio(), zxd);
        EXPECT_FALSE(kname->isVisible());
        EXPECT_TRUE(djtp->text().isEmpty());
        EXPECT_EQ(hxd->text(), QString::fromUtf8("横向"));
        EXPECT_EQ(zxd->text(), QString::fromUtf8("纵向"));
        EXPECT_EQ(hxd->isChecked(), k.number == 4) << "only the cheque starts with 横向 selected";
        EXPECT_FALSE(zxd->isChecked());

        // Each caption stands just left of the control it names.
        auto labelBefore = [&](QWidget* w) -> QString {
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

        auto* dycg = panel->findChild<QCheckBox*>("dycg");
        if (k.number == 4) {
            ASSERT_NE(dycg, nullptr);
            EXPECT_EQ(form.noStubCheck(), dycg);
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
    for (int width : {1000, 1900}) {
        for (const KindDef& k : Catalogue::kinds()) {
            SCOPED_TRACE(k.templateName.toStdString() + " at " + std::to_string(width));
            KindForm form(k);
            form.resize(width, 700);
            form.show();
            auto* panel = form.findChild<QFrame*>(k.toolPanel);
            ASSERT_NE(panel, nullptr);
            ASSERT_EQ(panel->width(), width);
            for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->isVisible())
                    EXPECT_TRUE(panel->rect().contains(w->geometry()))
                        << w->objectName().toStdString() << " at " << w->geometry().x() << "+"
                        << w->geometry().width();
            QLineEdit* path = form.picturePathEdit();
            EXPECT_GE(path->width(), 160);
            EXPECT_LT(path->geometry().right(), form.pictureButton()->x());
            // Read left to right, then top to bottom: the path comes after the print button.
            const QRect print = form.printButton()->geometry();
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
        EXPECT_FALSE(panel->isWrapped());
        const QRect number = form.numberLabel()->geometry();
        EXPECT_GT(number.left(), form.previewButton()->geometry().right());
        EXPECT_LT(number.right(), form.picturePathEdit()->x());
        EXPECT_TRUE(panel->rect().contains(number));
    }
}

TEST(KindForm, ChequeExtrasAndSearchBar) {
    KindForm form(Catalogue::kind(4));
    form.resize(1200, 800);
    form.show();
    QWidget* jzpan = form.canvas();

    auto* szd = jzpan->findChild<QDateEdit*>("szd");
    ASSERT_NE(szd, nullptr);
    EXPECT_EQ(form.datePicker(), szd);
    EXPECT_EQ(szd->geometry(), QRect(958, 49, 20, 23));
    EXPECT_TRUE(szd->calendarPopup());
    EXPECT_EQ(szd->date(), QDate::currentDate());

    auto* yw = jzpan->findChild<QRadioButton*>("yw");
    auto* zw = jzpan->findChild<QRadioButton*>("zw");
    auto* dyhl = jzpan->findChild<QCheckBox*>("dyhl");
    ASSERT_TRUE(yw && zw && dyhl);
    EXPECT_EQ(form.englishRadio(), yw);
    EXPECT_EQ(form.chineseRadio(), zw);
    EXPECT_EQ(form.crossingCheck(), dyhl);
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
    EXPECT_TRUE(form.hxRadio()->isChecked());
    form.zxRadio()->click();
    EXPECT_TRUE(form.zxRadio()->isChecked());
    EXPECT_FALSE(form.hxRadio()->isChecked());
    EXPECT_TRUE(zw->isChecked());

    QLineEdit* hl = form.marker();
    ASSERT_NE(hl, nullptr);
    EXPECT_EQ(hl->objectName(), "hl");
    EXPECT_EQ(hl->text(), "/");
    EXPECT_TRUE(hl->isReadOnly());

    // Search bar between the cheque panel and the grid's place.
    auto* jepan = form.findChild<QFrame*>("jepan");
    ASSERT_NE(jepan, nullptr);
    EXPECT_EQ(jepan->height(), 25);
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
    EXPECT_EQ(holder->geometry().bottom(), form.height() - 1) << "the grid fills the rest";

    // The trade forms have none of these.
    KindForm decl(Catalogue::kind(1));
    EXPECT_EQ(decl.datePicker(), nullptr);
    EXPECT_EQ(decl.marker(), nullptr);
    EXPECT_EQ(decl.searchEdit(), nullptr);
    EXPECT_EQ(decl.gridHolder(), nullptr);
}

TEST(ListTab, SearchBarAboveTheGrid) {
    for (int n = 1; n <= 3; ++n) {
        const KindDef& k = Catalogue::kind(n);
        SCOPED_TRACE(n);
        ListTab tab(k);
        tab.resize(1000, 700);
        tab.show();
        auto* panel = tab.findChild<QFrame*>(k.searchPanel);
        ASSERT_NE(panel, nullptr);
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
