/*
 * Builds the fixed definitions of the four document kinds and hands them out by number. Each kind
 * builder starts from baseKind, which derives the table, query, button and file names from the
 * kind number. It then sets that kind's own controls and turns a placement table into FieldDefs
 * through makeFields, where the control kind comes from the name's first letter. kinds() builds
 * all four once, in kind-number order, and kind(), field() and fieldLabel() only read that shared
 * list.
 */
#include "catalogue/Catalogue.h"

#include <QHash>
#include <initializer_list>

using namespace Catalogue;

namespace {

// One row of a built-in placement table; the control kind follows from the name's family letter.
struct Row {
    const char* name;
    int left, top, width, height;
    // Rows without a hint keep this empty literal, so their FieldDef hint is an empty string.
    const char* hint = "";
};

// Precondition: name is non-empty, since at(0) is read. "hl" is tested first because its letter h
// would otherwise fall to Edit. Examples: "m3", "b2", "g1" and "x1" give Memo; "c1" and "d2" give
// Check; "e1", "a1", "f5" and "z5" give Edit.
ControlKind kindOfName(const QString& name) {
    if (name == QLatin1String("hl"))
        return ControlKind::Marker;
    switch (name.at(0).toLatin1()) {
    case 'm':
    case 'b':
    case 'g':
    case 'x':
        return ControlKind::Memo;
    case 'c':
    case 'd':
        return ControlKind::Check;
    default:
        return ControlKind::Edit;
    }
}

FieldDef makeField(const Row& r) {
    const QString name = QString::fromLatin1(r.name);
    // readOnly is always false here and caption keeps its empty default; the attachment and the
    // cheque adjust these afterwards.
    return FieldDef{
        name, kindOfName(name), QPoint(r.left, r.top), QSize(r.width, r.height), QString::fromUtf8(r.hint),
        false};
}

QVector<FieldDef> makeFields(std::initializer_list<Row> rows) {
    QVector<FieldDef> out;
    // Rows are appended in the order written, and that order becomes the kind's tab order.
    for (const Row& r : rows)
        out.append(makeField(r));
    return out;
}

// "m1".."m13" and the like.
QStringList family(const char* letter, int from, int to) {
    QStringList out;
    // Both ends are inclusive, so family("e", 1, 3) gives e1, e2, e3. If from is greater than to,
    // the list is empty.
    for (int i = from; i <= to; ++i)
        out << QString::fromLatin1(letter) + QString::number(i);
    return out;
}

// The eighteen searched columns: column 18 of the multi-line family first (x1 on the cheque),
// then columns 1 to 17 of the given family.
void setSearch(KindDef& k, const QString& firstColumn, const char* letter) {
    // This makes 1 + 17 = 18 names. For example, setSearch(k, "m18", "m") gives m18, m1, …, m17.
    k.searchColumns = QStringList{firstColumn} + family(letter, 1, 17);
}

// Fills the items every kind has in the same shape: table, query, data source, files.
KindDef baseKind(int n, const QString& templateName) {
    KindDef k;
    const QString d = QString::number(n);
    k.number = n;
    k.templateName = templateName;
    k.table = "jk" + d;
    k.querySet = "jk" + d + "qry";
    k.dataSource = "jk" + d + "dst";
    k.openSql = "select * from jk" + d + QStringLiteral(" order by 编号");
    k.hxEdit = "j" + d + "hx";
    k.zxEdit = "j" + d + "zx";
    k.hxRadio = "j" + d + "hxd";
    k.zxRadio = "j" + d + "zxd";
    k.hxLabel = QStringLiteral("打印位置调整 横向：");
    k.printButton = "j" + d + "btn";
    k.previewButton = "yl" + d + "btn";
    k.deleteCaption = QStringLiteral("删除&D");
    k.deleteQuestion = QStringLiteral("您是否确定要删除这笔进账单记录吗?");
    // Only kind 1 leaves out the number: kind 1 gets "tpbtn" and "djtp", while kind 2 gets
    // "tpbtn2" and "djtp2". templateNameEdit always carries it ("kname1").
    const QString suffix = n == 1 ? QString() : d;
    k.pictureButton = "tpbtn" + suffix;
    k.picturePathEdit = "djtp" + suffix;
    k.templateNameEdit = "kname" + d;
    k.offsetFile = "config" + d + ".txt";
    k.layoutFile = templateName + ".ini";
    // A Qt resource path, for example ":/forms/kind1.jpg" for kind 1.
    k.builtinPicture = ":/forms/kind" + d + ".jpg";
    return k;
}

KindDef declaration() {
    KindDef k = baseKind(1, QStringLiteral("进口单1"));
    k.builtinTitle = QStringLiteral("中华人民共和国海关进出口货物报关单");
    k.builtinSubtitle = QStringLiteral("（报关单位用）");
    k.formTab = "TabSheet3";
    k.formCaption = QStringLiteral("进出口申报单");
    k.listTab = "TabSheet4";
    k.listCaption = QStringLiteral("进出口申报单明细");
    k.grid = "DBGridEh1";
    k.searchEdit = "lc1";
    k.searchLabel = "Label1";
    k.searchPanel = "Panel3";
    k.canvas = "jk1box";
    k.scrollable = true;
    k.picture = "dj1";
    k.pictureRect = QRect(1, 0, 801, 1123);
    k.stretchPicture = true;
    k.builtinPictureSize = QSize(793, 1121);
    k.toolPanel = "Panel1";
    // Replaces the shared label from baseKind with a variant character form used only on this
    // kind's tab; the delete caption below is overridden the same way.
    k.hxLabel = QString::fromUtf8("打印位置调整 \u6A6B向：");
    k.addButton = "BitBtn3";
    k.deleteButton = "BitBtn4";
    k.saveButton = "BitBtn5";
    k.deleteCaption = QString::fromUtf8("\u522A除&D");
    // The list is in tab order, not numeric order, so e3 follows e6, and c1..c6 sit between e8 and
    // m4.
    k.fields = makeFields({
        {"e1", 656, 24, 81, 23},     {"e2", 592, 101, 41, 23},   {"m1", 123, 83, 254, 41},
        {"e4", 42, 237, 167, 23},    {"e5", 213, 237, 164, 23},  {"e6", 560, 221, 193, 23},
        {"e3", 258, 197, 119, 23},   {"e9", 38, 331, 339, 23},   {"e10", 586, 333, 41, 23},
        {"e11", 635, 333, 33, 23},   {"e12", 688, 333, 33, 23},  {"m2", 43, 155, 334, 41},
        {"m3", 387, 155, 382, 58},   {"e7", 560, 240, 193, 23},  {"e8", 392, 284, 377, 23},
        {"c1", 128, 278, 17, 17},    {"c2", 128, 294, 17, 17},   {"c3", 270, 278, 17, 17},
        {"c4", 270, 294, 17, 17},    {"c5", 358, 278, 17, 17},   {"c6", 358, 294, 17, 17},
        {"m4", 128, 394, 329, 36},   {"m5", 480, 397, 289, 33},  {"m6", 48, 475, 422, 368},
        {"m7", 480, 475, 91, 307},   {"m8", 576, 475, 89, 307},  {"m9", 672, 475, 97, 307},
        {"e14", 576, 833, 81, 23},   {"e15", 670, 831, 89, 23},  {"e17", 48, 881, 217, 23},
        {"e23", 720, 1089, 33, 23},  {"e22", 672, 1089, 41, 23}, {"e21", 608, 1089, 41, 23},
        {"m10", 48, 937, 217, 43},   {"m11", 48, 985, 217, 115}, {"e24", 370, 1056, 41, 23},
        {"e25", 443, 1056, 33, 23},  {"e26", 504, 1056, 33, 23}, {"m12", 272, 947, 289, 97},
        {"m13", 576, 931, 185, 137}, {"e13", 480, 833, 89, 23},  {"e16", 592, 873, 177, 23},
        {"e18", 656, 897, 41, 23},   {"e19", 704, 897, 25, 23},  {"e20", 736, 897, 25, 23},
    });
    // These sit at x 808, to the right of the picture's right edge at 1 + 801 = 802.
    k.hiddenEdits = {{"e27", QPoint(808, 72)}, {"e28", QPoint(808, 40)}, {"e29", QPoint(808, 104)}};
    k.layoutOrder = family("m", 1, 13) + family("e", 1, 26) + family("c", 1, 6);
    // Unlike layoutOrder, which stops at e26, this runs to e29, so the hidden edits e27..e29 are
    // placed by the print run but have no layout section.
    k.printOrder = family("m", 1, 13) + family("e", 1, 29) + family("c", 1, 6);
    setSearch(k, "m18", "m");
    return k;
}

KindDef permit() {
    KindDef k = baseKind(2, QStringLiteral("进口单2"));
    k.builtinTitle = QStringLiteral("中华人民共和国进口许可证");
    k.builtinSubtitle = QStringLiteral("IMPORT LICENCE");
    k.formTab = "TabSheet5";
    k.formCaption = QStringLiteral("进口准照");
    k.listTab = "TabSheet6";
    k.listCaption = QStringLiteral("进口准照明细");
    k.grid = "DBGridEh2";
    k.searchEdit = "lc2";
    k.searchLabel = "Label2";
    k.searchPanel = "Panel4";
    k.canvas = "jk2box";
    k.scrollable = true;
    k.picture = "dj2";
    k.pictureRect = QRect(0, 0, 801, 1123);
    k.stretchPicture = true;
    k.builtinPictureSize = QSize(793, 1121);
    k.toolPanel = "Panel2";
    k.addButton = "BitBtn16";
    k.deleteButton = "BitBtn17";
    k.saveButton = "BitBtn18";
    k.fields = makeFields({
        {"a1", 264, 72, 140, 23},   {"a3", 272, 141, 129, 23},   {"b2", 43, 99, 360, 41},
        {"a4", 410, 133, 41, 23},   {"a5", 459, 133, 33, 23},    {"a6", 504, 133, 33, 23},
        {"a7", 544, 133, 225, 23},  {"a8", 562, 165, 41, 23},    {"a9", 611, 165, 33, 23},
        {"a10", 656, 165, 33, 23},  {"a11", 414, 211, 217, 23},  {"a12", 642, 205, 41, 23},
        {"a13", 691, 205, 33, 23},  {"a14", 736, 205, 33, 23},   {"b3", 43, 195, 360, 78},
        {"b4", 43, 299, 360, 126},  {"a15", 584, 240, 177, 23},  {"a16", 584, 260, 177, 23},
        {"d1", 504, 294, 17, 17},   {"d2", 504, 310, 17, 17},    {"d3", 654, 294, 17, 17},
        {"d4", 654, 310, 17, 17},   {"d5", 750, 294, 17, 17},    {"d6", 750, 310, 17, 17},
        {"b5", 416, 349, 353, 33},  {"b14", 504, 389, 129, 33},  {"b15", 648, 389, 121, 33},
        {"b6", 48, 475, 422, 305},  {"b7", 480, 475, 91, 307},   {"b8", 576, 475, 89, 307},
        {"b9", 672, 475, 97, 307},  {"a17", 576, 809, 89, 23},   {"a18", 678, 807, 89, 23},
        {"a19", 48, 857, 153, 23},  {"a20", 208, 857, 113, 23},  {"a21", 336, 857, 113, 23},
        {"a22", 464, 857, 129, 23}, {"b10", 48, 905, 185, 203},  {"b11", 240, 905, 185, 203},
        {"a23", 450, 1048, 41, 23}, {"a24", 507, 1048, 33, 23},  {"a25", 560, 1048, 33, 23},
        {"b12", 608, 843, 161, 89}, {"b13", 608, 955, 161, 153}, {"b1", 552, 67, 129, 41},
        {"b16", 720, 75, 49, 38},   {"a2", 592, 24, 89, 23},
    });
    k.hiddenEdits = {{"a26", QPoint(792, 112)}, {"a27", QPoint(792, 136)}, {"a28", QPoint(792, 160)}};
    k.layoutOrder = family("b", 1, 13) + family("a", 1, 25) + family("d", 1, 6);
    // Mirrors the declaration: a26..a28 are printed but not stored in the layout file.
    k.printOrder = family("b", 1, 13) + family("a", 1, 28) + family("d", 1, 6);
    setSearch(k, "b18", "b");
    return k;
}

// The attachment's eight line items of eight edits each, f5..f68: line item k holds the edits
// 5 + 8k to 12 + 8k from left to right.
QHash<QString, FieldDef> attachmentLineItems() {
    // There is one left per column, but only seven widths; the eighth column's width is chosen
    // below.
    const int lefts[8] = {42, 522, 618, 658, 794, 890, 986, 1082};
    const int widths[7] = {468, 90, 34, 128, 88, 88, 88};
    const int tops[8] = {226, 282, 330, 374, 426, 474, 522, 562};
    QHash<QString, FieldDef> out;
    for (int item = 0; item < 8; ++item) {
        for (int col = 0; col < 8; ++col) {
            // The name number is 5 + 8 × item + col. For example, item 0, col 0 gives f5, and item
            // 7, col 7 gives 5 + 56 + 7 = f68.
            const QString name = "f" + QString::number(5 + 8 * item + col);
            // The last column is 25 wide on the first two line items and 22 on the rest. For
            // example, f12 is 25 wide at (1082, 226) and f68 is 22 wide at (1082, 562).
            const int width = col < 7 ? widths[col] : (item < 2 ? 25 : 22);
            // The first edit of a line item stands one pixel lower than the rest of its line.
            const int top = tops[item] + (col == 0 ? 1 : 0);
            out.insert(name,
                       FieldDef{name, ControlKind::Edit, QPoint(lefts[col], top), QSize(width, 23), {}});
        }
    }
    return out;
}

KindDef attachment() {
    KindDef k = baseKind(3, QStringLiteral("进口单3"));
    k.builtinTitle = QStringLiteral("进口许可证附页");
    k.builtinSubtitle = QStringLiteral("（续页）");
    k.formTab = "TabSheet7";
    k.formCaption = QStringLiteral("附件");
    k.listTab = "TabSheet8";
    k.listCaption = QString::fromUtf8("附件明\u7D30");
    k.grid = "DBGridEh3";
    k.searchEdit = "lc3";
    k.searchLabel = "Label16";
    k.searchPanel = "Panel7";
    k.canvas = "jk3box";
    k.scrollable = true;
    k.picture = "dj3";
    k.pictureRect = QRect(0, 0, 1123, 793);
    k.stretchPicture = true;
    k.builtinPictureSize = QSize(1121, 793);
    k.toolPanel = "Panel5";
    k.addButton = "BitBtn20";
    k.deleteButton = "BitBtn21";
    k.saveButton = "BitBtn22";

    // Keyed by name so the tab order below can pick the fields in any sequence; a fixed row with
    // the same name as a line-item edit would replace it.
    QHash<QString, FieldDef> all = attachmentLineItems();
    for (const FieldDef& f : makeFields({
             {"f1", 40, 109, 185, 23},
             {"g1", 235, 107, 510, 54},
             {"f4", 882, 147, 221, 23},
             {"f2", 130, 141, 41, 23},
             {"f3", 187, 141, 33, 23},
             {"f72", 1040, 93, 48, 23},
             {"f69", 794, 709, 41, 23},
             {"f70", 851, 709, 29, 23},
             {"f71", 888, 709, 33, 23},
             {"g3", 763, 635, 150, 68},
             {"g2", 43, 635, 702, 126},
             {"g4", 931, 643, 170, 124},
         }))
        all.insert(f.name, f);
    // operator[] would insert a default FieldDef for a missing key, but g1 was inserted just
    // above.
    all["g1"].readOnly = true;

    // 15 + 13 + 40 + 8 = 76 names, covering each of f1..f72 and g1..g4 exactly once. f21..f28 come
    // last.
    const QStringList tabOrder = QStringList{"f1",  "g1",  "f4", "f2", "f3", "f72", "f5", "f69",
                                             "f70", "f71", "g3", "g2", "f6", "f7",  "g4"} +
                                 family("f", 8, 20) + family("f", 29, 68) + family("f", 21, 28);
    // The fields follow tabOrder, not the hash's unordered iteration. A name missing from the hash
    // would append a default FieldDef.
    for (const QString& name : tabOrder)
        k.fields.append(all.value(name));

    k.layoutOrder = family("g", 1, 4) + family("f", 1, 72);
    // For the attachment, the print run places exactly the sections the layout file holds.
    k.printOrder = k.layoutOrder;
    setSearch(k, "g18", "g");
    return k;
}

KindDef cheque() {
    KindDef k = baseKind(4, QStringLiteral("支票"));
    k.builtinTitle = QStringLiteral("银行支票");
    k.cheque = true;
    // Overrides the default of 15 pixels.
    k.editFontPx = 13;
    k.formTab = "jzd";
    k.formCaption = QStringLiteral("支票打印");
    k.grid = "jgrid";
    k.searchEdit = "lcjzd";
    k.searchLabel = "Label4";
    k.searchPanel = "jepan";
    k.canvas = "jzpan";
    k.scrollable = false;
    k.picture = "dj4";
    // The cheque's picture control fills the panel; the rectangle is the extent the panel is
    // laid out for (its height is fixed, its width follows the tab).
    k.pictureRect = QRect(0, 0, 1000, 301);
    k.stretchPicture = false;
    k.builtinPictureSize = QSize(1000, 300);
    k.toolPanel = "Panel6";
    k.addButton = "BitBtn12";
    k.deleteButton = "BitBtn15";
    k.saveButton = "BitBtn14";
    k.deleteQuestion = QStringLiteral("您是否确定要删除这笔支票记录吗?");
    // Several stub boxes share a hint (for example, five carry "存根 票据张数"), which is why captions
    // are set separately below.
    k.fields = makeFields({
        {"z23", 835, 9, 118, 21, "出票全称"},
        {"z18", 788, 50, 172, 21, "收款全称"},
        {"z21", 872, 114, 97, 21, "票据种类"},
        {"z17", 703, 10, 53, 21, "票据张数"},
        {"z19", 416, 116, 369, 21, "大写金额"},
        {"z1", 85, 62, 133, 21, "存根 出票全称"},
        {"z2", 86, 86, 131, 21, "存根 收款全称"},
        {"z3", 86, 107, 131, 21, "存根 收款帐号"},
        {"z4", 86, 130, 131, 21, "存根 开户银行"},
        {"z5", 94, 151, 85, 21, "存根 票据种类"},
        {"z11", 181, 151, 30, 21, "存根 票据张数"},
        {"z6", 94, 172, 85, 21, "存根票据号码"},
        {"z7", 94, 196, 85, 21, "存根复核"},
        {"z16", 181, 268, 30, 21, "存根 记账"},
        {"z12", 181, 172, 30, 21, "存根 票据张数"},
        {"z13", 181, 196, 30, 21, "存根 票据张数"},
        {"z10", 94, 268, 85, 21, "存根复核"},
        {"z15", 181, 244, 30, 21, "存根 票据张数"},
        {"z9", 94, 244, 85, 21, "存根票据号码"},
        {"z8", 94, 220, 85, 21, "存根 票据种类"},
        {"z14", 181, 220, 30, 21, "存根 票据张数"},
        {"x1", 336, 141, 465, 52},
        {"z20", 263, 200, 114, 21, "票据张数"},
        {"z22", 848, 142, 97, 21, "票据种类"},
        {"z24", 316, 266, 589, 21, "收款全称"},
        // The marker of the crossing marks: placed like a check box, stored in the layout file.
        {"hl", 792, 112, 17, 23},
    });
    // The captions the cheque prints at its boxes: a stub box's hint ("存根 出票全称") stands for
    // the caption of its row, a body box's hint for its own; the date and the two amounts are
    // named after what the clerk writes there, since their hints are shared with other boxes.
    // The amount in words goes into x1, so z19 (whose hint says the same) carries none.
    const QHash<QString, QString> ownCaptions{{"z18", QStringLiteral("出票日期")},
                                              {"z22", QStringLiteral("小写金额")},
                                              {"x1", QStringLiteral("大写金额")},
                                              {"z19", QString()},
                                              {"hl", QStringLiteral("划线")}};
    for (FieldDef& f : k.fields)
        f.caption = ownCaptions.value(f.name, QString(f.hint).remove(QLatin1Char(' ')));
    // hl is stored in the layout file, but it is not in printOrder.
    k.layoutOrder = family("z", 1, 24) + QStringList{"x1", "hl"};
    // x1 is placed first, and hl is not placed by the print run.
    k.printOrder = QStringList{"x1"} + family("z", 1, 24);
    // z1..z16 make up the stub; the other z boxes and x1 belong to the cheque body.
    k.stubFields = family("z", 1, 16);
    // Gives x1 followed by z1..z17.
    setSearch(k, "x1", "z");
    return k;
}

} // namespace

const QVector<KindDef>& Catalogue::kinds() {
    // A function-local static, built once on first call. Its order makes each kind's index its
    // number minus one.
    static const QVector<KindDef> all{declaration(), permit(), attachment(), cheque()};
    return all;
}

const KindDef& Catalogue::kind(int number) {
    // Precondition 1..4; kind(4) is the cheque. The assert is only active in debug builds.
    Q_ASSERT(number >= 1 && number <= 4);
    return kinds().at(number - 1);
}

QString Catalogue::fieldLabel(const KindDef& kind, const QString& name) {
    const FieldDef* f = field(kind, name);
    // For example, z18 gives "出票日期(z18)". z19, whose caption is empty, and any name not in the
    // kind both give the bare name.
    return f && !f->caption.isEmpty() ? QStringLiteral("%1(%2)").arg(f->caption, name) : name;
}

const FieldDef* Catalogue::field(const KindDef& kind, const QString& name) {
    // A linear scan that returns the first match as a pointer into kind.fields. For a KindDef from
    // kinds(), the pointer lasts for the whole run.
    for (const FieldDef& f : kind.fields)
        if (f.name == name)
            return &f;
    return nullptr;
}
