#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

// The four document kinds and their field controls: fixed data that the main window builds the
// form tabs from and that every other module consults.
namespace Catalogue {

enum class ControlKind { Edit, Memo, Check, Marker };

struct FieldDef {
    QString name; // objectName, bound column and layout section (the marker hl has no column)
    ControlKind kind;
    QPoint pos;   // built-in Left, Top in canvas pixels
    QSize size;   // built-in Width, Height
    QString hint; // tooltip (cheque edits)
    bool readOnly = false;
    // What the paper form prints at the box ("出票日期"); empty where the form names nothing.
    QString caption = {};
};

struct HiddenEditDef {
    QString name; // e27..e29, a26..a28: on the canvas, never shown, bound to nothing
    QPoint pos;
    // Every hidden edit has the size of a default edit; the print run places it by its corner.
    static constexpr QSize size{121, 23};
};

struct KindDef {
    int number; // 1..4: the kind's place, never its behaviour
    // The cheque's own ways: its entry logic (amount in words, date picker), its crossing marks
    // and stub advice, its list under the form, and an edit started as soon as its tab shows.
    bool cheque = false;
    int editFontPx = 15;          // field edits' font height in pixels: 13 on the cheque
    QString templateName;         // 进口单1, 进口单2, 进口单3, 支票
    QString formTab, formCaption; // TabSheet3 进出口申报单 ...; jzd 支票打印
    QString listTab, listCaption; // TabSheet4 ...; empty for the cheque
    QString grid, searchEdit, searchLabel, searchPanel; // DBGridEh1, lc1, Label1, Panel3 ...
    QString table, querySet, dataSource;                // jk1, jk1qry, jk1dst
    QString openSql;                                    // select * from jk1 order by 编号
    QString canvas;                                     // jk1box ... jzpan
    bool scrollable;                                    // false for the cheque panel
    QString picture;                                    // dj1..dj4
    QRect pictureRect;                                  // position and size of the picture control
    bool stretchPicture;                                // false for the cheque: drawn unscaled, clipped
    QString builtinPicture;                             // resource path of the built-in JPEG
    QString builtinTitle, builtinSubtitle;              // what the built-in picture is headed with
    QSize builtinPictureSize;
    QString toolPanel;                        // Panel1, Panel2, Panel5, Panel6
    QString hxEdit, zxEdit, hxRadio, zxRadio; // j1hx, j1zx, j1hxd, j1zxd
    QString hxLabel;                          // 打印位置调整 橫向： / 横向：
    QString printButton, addButton, deleteButton, saveButton;
    QString previewButton;                                    // yl1btn: the print preview
    QString deleteCaption;                                    // 刪除&D / 删除&D
    QString deleteQuestion;                                   // the confirmation of Delete
    QString pictureButton, picturePathEdit, templateNameEdit; // tpbtn, djtp, kname1
    QString offsetFile;                                       // config1.txt
    QString layoutFile;       // 进口单1.ini (inside the layout folder Kdini)
    QVector<FieldDef> fields; // field controls in tab order (hl included for the cheque)
    QStringList layoutOrder;  // sections of the layout file in their order
    QStringList printOrder;   // controls the print run places, in order
    QStringList stubFields;   // the cheque's stub (z1..z16), left off with 不打印存根; else empty
    QVector<HiddenEditDef> hiddenEdits;
    // The eighteen columns the smart search looks in, in the order of its condition; the store's
    // search indexes are made on them too.
    QStringList searchColumns;
};

const QVector<KindDef>& kinds();
const KindDef& kind(int number);                                 // 1..4
const FieldDef* field(const KindDef& kind, const QString& name); // nullptr when none
// How the clerk is told about a field: its caption on the form with the field's name in brackets
// ("出票日期(z18)"), or the bare name where the form has no caption.
QString fieldLabel(const KindDef& kind, const QString& name);

} // namespace Catalogue
