/*
 * Builds the form tab of one document kind from its Catalogue::KindDef and keeps the built
 * controls for the rest of the program. The constructor stacks the tool panel, then the canvas
 * (scroll box or fixed panel), then for the cheque its search bar and grid holder, in that order
 * on one vertical layout. It creates TemplateChanges only after all of these exist. Field controls
 * are kept three ways: by name in m_fields, by column in m_bound for binding, and in m_tabOrder.
 * The tool panel's controls hold its state; settings() and showSettings() only read them or write
 * to them.
 */
#include "kinds/KindForm.h"

#include "databound/DataSource.h"

#include "common/Fonts.h"
#include "databound/FieldCheck.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"
#include "kinds/BatchButtons.h"
#include "kinds/ScreenPage.h"
#include "kinds/TemplateChanges.h"
#include "kinds/TemplatePicture.h"
#include "kinds/ToolPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The built-in pictures live in the kinds library's resources; a static library has to register
// them itself before the first picture is read.
static void initBuiltinPictures() {
    // A function-local static is initialized once, on the first call, even with several threads,
    // so the resources are registered a single time however many forms are built.
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    // Only the one-time side effect matters; this keeps the compiler from warning about the unused
    // flag.
    Q_UNUSED(done);
}

using Catalogue::ControlKind;
using Catalogue::FieldDef;

namespace {

QLabel* addLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QLineEdit* addLineEdit(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(geometry);
    return e;
}

QPushButton* addPushButton(QWidget* parent, const QString& name, const QString& caption,
                           const QRect& geometry) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    return b;
}

QRadioButton* addRadio(QWidget* parent, const QString& name, const QString& caption, int x, int y) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    r->move(x, y);
    r->adjustSize();
    return r;
}

// The smallest canvas that holds the picture control and every field control at its built-in
// place, so that the scroll box can reach all of them.
QSize canvasExtent(const Catalogue::KindDef& def) {
    // Starting from the picture's rectangle means a kind with no fields still gets the picture's
    // extent.
    QRect r = def.pictureRect;
    for (const FieldDef& f : def.fields)
        r = r.united(QRect(f.pos, f.size));
    // The size runs from the origin, not from the union's top-left, because controls are placed in
    // canvas coordinates. For a field at (100, 50) of size 200x30, right() is 299 and bottom() 79,
    // giving a 300x80 canvas.
    return QSize(r.right() + 1, r.bottom() + 1);
}

} // namespace

// m_def is a reference, so the KindDef passed in must outlive the form.
KindForm::KindForm(const Catalogue::KindDef& def, QWidget* parent) : QWidget(parent), m_def(def) {
    initBuiltinPictures();
    setObjectName(def.formTab); // the form is the tab page itself
    setFont(Fonts::formFont());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Each build step appends to the outer layout, so this order puts the panel on top, then the
    // canvas, then the cheque's bar and grid holder.
    buildToolPanel();
    buildCanvas();
    if (def.cheque)
        buildChequeExtras();
    // Built last, because it is handed the finished form.
    m_changes = new TemplateChanges(*this);
}

// qobject_cast gives nullptr both for an unknown name and for a control of another kind, for
// example edit() on a memo's name.
FieldEdit* KindForm::edit(const QString& name) const {
    return qobject_cast<FieldEdit*>(field(name));
}
FieldMemo* KindForm::memo(const QString& name) const {
    return qobject_cast<FieldMemo*>(field(name));
}
FieldCheck* KindForm::check(const QString& name) const {
    return qobject_cast<FieldCheck*>(field(name));
}

// Offsets on the first row, orientation on the second (and on the cheque tab its stub advice
// next to it), then the record buttons, then the picture path with its browse button.
void KindForm::buildToolPanel() {
    const bool cheque = m_def.cheque;
    auto* panel = new ToolPanel(this);
    m_panel = panel;
    panel->setObjectName(m_def.toolPanel);
    static_cast<QVBoxLayout*>(layout())->addWidget(panel);

    // Fixed tops of the two rows; each label sits a few pixels lower so its text lines up with the
    // edit beside it.
    const int row1 = 8, row2 = 37, editH = 23, gap = 4;
    int x = 8;
    QLabel* hxLabel = addLabel(panel, m_def.hxLabel, x, row1 + 4);
    hxLabel->setObjectName(m_def.hxEdit + "Label");
    // The label has already been sized to its text, so the edit always starts just past the label,
    // however long the caption from the KindDef is.
    x += hxLabel->width() + gap;
    m_horizontalOffsetEdit = addLineEdit(panel, m_def.hxEdit, QRect(x, row1, 50, editH));
    x += 50 + 12;
    QLabel* zxLabel = addLabel(panel, QStringLiteral("纵向："), x, row1 + 4);
    zxLabel->setObjectName(m_def.zxEdit + "Label");
    x += zxLabel->width() + gap;
    m_verticalOffsetEdit = addLineEdit(panel, m_def.zxEdit, QRect(x, row1, 50, editH));
    // right tracks the wider of the two rows, so the record buttons start clear of both.
    int right = x + 50;

    x = 8;
    QLabel* dirLabel = addLabel(panel, QStringLiteral("方向:"), x, row2 + 2);
    dirLabel->setObjectName(m_def.hxRadio + "Label");
    x += dirLabel->width() + gap;
    using FormOrientation::Paper;
    m_portraitRadio = addRadio(panel, m_def.hxRadio, FormOrientation::text(Paper::Portrait), x, row2);
    x += m_portraitRadio->width() + 8;
    m_landscapeRadio = addRadio(panel, m_def.zxRadio, FormOrientation::text(Paper::Landscape), x, row2);
    x += m_landscapeRadio->width();
    auto* orientation = new QButtonGroup(panel);
    orientation->addButton(m_portraitRadio);
    orientation->addButton(m_landscapeRadio);
    // Only the cheque starts with an orientation chosen; the other kinds have neither radio
    // checked until showSettings() runs.
    if (cheque) {
        m_portraitRadio->setChecked(true);
        m_noStubCheck = new QCheckBox(QStringLiteral("不打印存根(横向约：-60)"), panel);
        m_noStubCheck->setObjectName("dycg");
        m_noStubCheck->move(x + 16, row2);
        m_noStubCheck->adjustSize();
        x += 16 + m_noStubCheck->width();
    }
    right = std::max(right, x);

    // Centres the 30-pixel buttons in the panel's row, one pixel higher: for a row height of 40
    // the top is (40 - 30) / 2 - 1 = 4.
    const int buttonW = 84, buttonH = 30, buttonY = (ToolPanel::kRowHeight - buttonH) / 2 - 1;
    x = right + 20;
    // The lambda captures x by reference and advances it, so each call places the next button 6
    // pixels right of the last.
    auto button = [&](const QString& name, const QString& caption) {
        QPushButton* b = addPushButton(panel, name, caption, QRect(x, buttonY, buttonW, buttonH));
        x += buttonW + 6;
        return b;
    };
    m_addButton = button(m_def.addButton, QStringLiteral("增加&A"));
    // The cheque puts delete before save; the other kinds put save before delete.
    if (cheque) {
        m_deleteButton = button(m_def.deleteButton, m_def.deleteCaption);
        m_saveButton = button(m_def.saveButton, QStringLiteral("保存&S"));
    } else {
        m_saveButton = button(m_def.saveButton, QStringLiteral("保存&S"));
        m_deleteButton = button(m_def.deleteButton, m_def.deleteCaption);
    }
    m_printButton = button(m_def.printButton, QStringLiteral("打印&P"));
    m_previewButton = button(m_def.previewButton, QStringLiteral("预览&V"));
    // Which document a save or a print is about, in two short lines beside the buttons, so that
    // the picture path still fits on the first line of a 1280-pixel screen. Room for seven digits.
    m_numberLabel = new QLabel(panel);
    m_numberLabel->setObjectName(m_def.toolPanel + "Number");
    m_numberLabel->setAlignment(Qt::AlignCenter);
    const QFontMetrics metrics(m_numberLabel->font());
    // The label's width fits whichever is wider in its font, the new-document word or seven
    // digits, plus 6 pixels.
    const int numberW = std::max(metrics.horizontalAdvance(QStringLiteral("新单据")),
                                 metrics.horizontalAdvance(QStringLiteral("8888888"))) +
                        6;
    m_numberLabel->setGeometry(x, buttonY - 3, numberW, buttonH + 6);
    // The label starts in the no-document state: the heading alone, with an empty second line.
    showDocumentNumber(QString(), true);
    x += numberW;

    // The picture path takes the width that is left; the panel places it.
    QLabel* pathLabel = addLabel(panel, QStringLiteral("更换单据图片："), 0, 0);
    pathLabel->setObjectName(m_def.picturePathEdit + "Label");
    m_picturePathEdit = addLineEdit(panel, m_def.picturePathEdit, QRect(0, 0, 260, editH));
    m_pictureButton = addPushButton(panel, m_def.pictureButton, QStringLiteral("…"), QRect(0, 0, 30, editH));
    // The label, edit and button are created at the origin; the panel moves them, starting 14
    // pixels past the number label.
    panel->setPictureGroup(pathLabel, m_picturePathEdit, m_pictureButton, x + 14);

    // Never shown; it only holds the template name as text and reports its changes.
    m_templateNameEdit = addLineEdit(panel, m_def.templateNameEdit, QRect(0, 0, 80, editH));
    m_templateNameEdit->hide();

    // Both offset edits feed one signal, so listeners hear about every change of either, typed or
    // set by the program.
    connect(m_horizontalOffsetEdit, &QLineEdit::textChanged, this, &KindForm::offsetsChanged);
    connect(m_verticalOffsetEdit, &QLineEdit::textChanged, this, &KindForm::offsetsChanged);
    connect(m_templateNameEdit, &QLineEdit::textChanged, this, &KindForm::templateNameChanged);
    connect(m_picturePathEdit, &QLineEdit::textChanged, this, &KindForm::picturePathChanged);
    connect(m_pictureButton, &QPushButton::clicked, this, &KindForm::pictureButtonClicked);
    connect(m_printButton, &QPushButton::clicked, this, &KindForm::printClicked);
    connect(m_previewButton, &QPushButton::clicked, this, &KindForm::previewClicked);
}

FormPage KindForm::page() const {
    return ScreenPage::of(*this);
}

TemplateSettings KindForm::settings() const {
    // Neither radio checked (a kind whose template was never loaded) reads as 纵向, as it is stored.
    using FormOrientation::Paper;
    return {m_horizontalOffsetEdit->text(), m_verticalOffsetEdit->text(),
            m_portraitRadio->isChecked() ? Paper::Portrait : Paper::Landscape};
}

void KindForm::showSettings(const TemplateSettings& settings) {
    if (settings.paper == FormOrientation::Paper::Portrait)
        m_portraitRadio->setChecked(true);
    else
        m_landscapeRadio->setChecked(true);
    m_horizontalOffsetEdit->setText(settings.hx);
    m_verticalOffsetEdit->setText(settings.zx);
}

void KindForm::fillEmptyOffsets() {
    if (m_horizontalOffsetEdit->text().isEmpty())
        m_horizontalOffsetEdit->setText(QStringLiteral("0"));
    if (m_verticalOffsetEdit->text().isEmpty())
        m_verticalOffsetEdit->setText(QStringLiteral("0"));
}

QString KindForm::templateName() const {
    return m_templateNameEdit->text();
}

void KindForm::setTemplateName(const QString& name) {
    m_templateNameEdit->setText(name);
}

QString KindForm::picturePath() const {
    return m_picturePathEdit->text();
}

void KindForm::setPicturePath(const QString& path) {
    m_picturePathEdit->setText(path);
}

void KindForm::buildCanvas() {
    auto* outer = static_cast<QVBoxLayout*>(layout());
    // Scrollable kinds get a canvas fixed at canvasExtent() inside a non-resizing scroll area, so
    // the scroll bars reach every control. The cheque instead gets a full-width canvas as tall as
    // its picture.
    if (m_def.scrollable) {
        m_scrollBox = new QScrollArea(this);
        m_scrollBox->setObjectName(m_def.canvas);
        m_canvas = new QWidget;
        m_canvas->setObjectName(m_def.canvas + "Canvas");
        m_canvas->setFixedSize(canvasExtent(m_def));
        m_scrollBox->setWidget(m_canvas);
        m_scrollBox->setWidgetResizable(false);
        outer->addWidget(m_scrollBox, 1);
    } else {
        // The cheque panel spans the tab at a fixed height; its picture fills it.
        m_canvas = new QWidget(this);
        m_canvas->setObjectName(m_def.canvas);
        m_canvas->setFixedHeight(m_def.pictureRect.height());
        outer->addWidget(m_canvas);
    }

    m_picture = new TemplatePicture(m_def.stretchPicture, m_canvas);
    m_picture->setObjectName(m_def.picture);
    // Reads from the kind's resources, which initBuiltinPictures() has registered in the
    // constructor before this runs.
    m_picture->setImage(QImage(m_def.builtinPicture));
    if (m_def.scrollable) {
        // On a scrolled canvas the picture takes its fixed place; on the cheque panel a layout
        // stretches it over the whole canvas.
        m_picture->setGeometry(m_def.pictureRect);
    } else {
        auto* fill = new QVBoxLayout(m_canvas);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(m_picture);
    }

    // Edits and the marker use the kind's field font size; memos, check boxes and hidden edits use
    // the form's default font.
    const int fieldFontPx = m_def.editFontPx;
    const QFont windowFont = Fonts::formFont();
    const QFont editFont = Fonts::formFont(fieldFontPx);
    for (const FieldDef& f : m_def.fields) {
        QWidget* w = nullptr;
        BoundField* bound = nullptr;
        switch (f.kind) {
        case ControlKind::Edit: {
            auto* edit = new FieldEdit(m_canvas);
            edit->setFont(editFont);
            w = edit;
            bound = edit;
            break;
        }
        case ControlKind::Memo: {
            auto* memo = new FieldMemo(m_canvas);
            memo->setReadOnly(f.readOnly);
            memo->setFont(windowFont);
            w = memo;
            bound = memo;
            break;
        }
        case ControlKind::Check: {
            auto* check = new FieldCheck(m_canvas);
            check->setFont(windowFont);
            w = check;
            bound = check;
            break;
        }
        case ControlKind::Marker: {
            auto* marker = new QLineEdit(QStringLiteral("/"), m_canvas);
            marker->setReadOnly(true);
            marker->setFont(editFont);
            m_marker = marker;
            w = marker;
            break;
        }
        }
        w->setObjectName(f.name);
        w->setGeometry(QRect(f.pos, f.size));
        if (!f.hint.isEmpty())
            w->setToolTip(f.hint);
        // Each control is chained after the previous one, so tab order follows the order of
        // def.fields, the marker included.
        if (!m_tabOrder.isEmpty())
            QWidget::setTabOrder(m_tabOrder.last(), w);
        // QHash::insert replaces an earlier control of the same name, while m_tabOrder and m_bound
        // keep both.
        m_fields.insert(f.name, w);
        // Only the marker leaves bound null, so it never gets into m_bound.
        if (bound)
            m_bound.append({f.name, bound});
        m_tabOrder.append(w);
    }

    // Hidden edits the print run places before the check boxes; they only carry a font.
    for (const Catalogue::HiddenEditDef& h : m_def.hiddenEdits) {
        // Hidden edits go into m_hidden, not m_fields, so field() and the tab order never see
        // them.
        QLineEdit* e = addLineEdit(m_canvas, h.name, QRect(h.pos, h.size));
        e->setFont(windowFont);
        e->hide();
        m_hidden.insert(h.name, e);
    }
}

void KindForm::buildChequeExtras() {
    // The date picker shows only its drop-down button, at the right end of the date field z18.
    m_datePicker = new QDateEdit(QDate::currentDate(), m_canvas);
    m_datePicker->setObjectName("szd");
    m_datePicker->setCalendarPopup(true);
    m_datePicker->setGeometry(958, 49, 20, 23);
    m_datePicker->setFont(Fonts::formFont(Fonts::kChequeEditPx));

    m_englishRadio = new QRadioButton(QStringLiteral("英文"), m_canvas);
    m_englishRadio->setObjectName("yw");
    m_englishRadio->setGeometry(824, 184, 73, 17);
    m_chineseRadio = new QRadioButton(QStringLiteral("中文"), m_canvas);
    m_chineseRadio->setObjectName("zw");
    m_chineseRadio->setGeometry(904, 184, 73, 17);
    // The button group makes the two language radios exclusive; English starts checked.
    auto* language = new QButtonGroup(m_canvas);
    language->addButton(m_englishRadio);
    language->addButton(m_chineseRadio);
    m_englishRadio->setChecked(true);

    m_crossingCheck = new QCheckBox(QStringLiteral("打印划线"), m_canvas);
    m_crossingCheck->setObjectName("dyhl");
    m_crossingCheck->setGeometry(768, 80, 97, 17);

    // The search bar between the cheque panel and its list grid.
    auto* bar = new QFrame(this);
    bar->setObjectName(m_def.searchPanel);
    bar->setFixedHeight(25);
    bar->setFont(Fonts::formFont(Fonts::kSearchPx));
    QLabel* label = addLabel(bar, QStringLiteral("智能查询："), 8, 5);
    label->setObjectName(m_def.searchLabel);
    m_searchEdit = addLineEdit(bar, m_def.searchEdit, QRect(74, 2, 121, 21));
    // The layout manages only the stretch and the batch buttons, pushing the buttons to the right
    // edge; the label and search edit stay at their fixed positions.
    auto* right = new QHBoxLayout(bar);
    right->setContentsMargins(0, 0, 8, 0);
    right->addStretch(1);
    // The kind's number is the suffix of the buttons' object names.
    m_batchButtons = new BatchButtons(QString::number(m_def.number), bar);
    m_batchButtons->setFixedHeight(23);
    right->addWidget(m_batchButtons);

    m_gridHolder = new QWidget(this);
    m_gridHolder->setObjectName(m_def.grid + "Holder");
    auto* gridLayout = new QVBoxLayout(m_gridHolder);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    auto* outer = static_cast<QVBoxLayout*>(layout());
    outer->addWidget(bar);
    // With stretch 1 the grid holder takes every pixel of height that the fixed-height canvas and
    // bar leave.
    outer->addWidget(m_gridHolder, 1);
}

// Walks the definitions rather than m_tabOrder, skipping the marker and read-only fields; returns
// nullptr if no other field exists.
QWidget* KindForm::firstField() const {
    for (const FieldDef& f : m_def.fields) {
        if (f.kind == ControlKind::Marker || f.readOnly)
            continue;
        if (QWidget* w = field(f.name))
            return w;
    }
    return nullptr;
}

// focusWidget() returns the child that last had focus even while the form is not focused, so the
// field the user left is found again.
void KindForm::focusField() {
    QWidget* last = focusWidget();
    const bool inPanel = last && m_panel->isAncestorOf(last);
    // A tool-panel box, or a control now hidden or disabled, is passed over for the first field.
    if (last && !inPanel && last->isVisibleTo(this) && last->isEnabled()) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget* first = firstField())
        first->setFocus(Qt::OtherFocusReason);
}

void KindForm::showDocumentNumber(const QString& number, bool none) {
    // none wins over number; otherwise an empty number reads as a new document.
    // showDocumentNumber("17") shows the heading over 17.
    m_numberLabel->setText(QStringLiteral("编号\n") + (none               ? QString()
                                                       : number.isEmpty() ? QStringLiteral("新单据")
                                                                          : number));
}

// Binds in m_bound's order, which is tab order.
void KindForm::bindFields(DataSource& source) const {
    // The crossing marker shows "/" and belongs to no column.
    for (const auto& [column, field] : m_bound)
        source.bind(field, column);
}
