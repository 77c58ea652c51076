#pragma once

#include "catalogue/Catalogue.h"
#include "kinds/ScreenPage.h"
#include "page/PageSource.h"
#include "page/TemplateSettings.h"

#include <QHash>
#include <QPageLayout>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class FieldEdit;
class FieldMemo;
class FieldCheck;
class TemplatePicture;
class BatchButtons;
class BoundField;
class DataSource;
class TemplateChanges;

// The form tab of one document kind: its tool panel along the top and below it the form canvas
// holding the template picture with the field controls laid over it, at their built-in places,
// sizes and fonts, in tab order. Every child carries the objectName the rest of the program
// finds it by. The cheque tab also holds its entry controls, its search bar and the place of its
// list grid. The owner of the record set binds the fields to it with bindFields().
class KindForm : public QWidget, public PageSource {
    Q_OBJECT
public:
    explicit KindForm(const Catalogue::KindDef& def, QWidget* parent = nullptr);

    const Catalogue::KindDef& def() const { return m_def; }

    QScrollArea* scrollBox() const { return m_scrollBox; } // jk1box..jk3box; nullptr for the cheque
    TemplatePicture* picture() const { return m_picture; }

    // Field controls (and the marker hl) by name; nullptr when the kind has none of that name.
    QWidget* field(const QString& name) const { return m_fields.value(name); }
    FieldEdit* edit(const QString& name) const;
    FieldMemo* memo(const QString& name) const;
    FieldCheck* check(const QString& name) const;
    // Field controls in tab order.
    const QVector<QWidget*>& fieldsInTabOrder() const { return m_tabOrder; }
    // Binds every field control to its column through `source` (the marker hl has none).
    void bindFields(DataSource& source) const;
    // The field a document is filled in from: the first in tab order that takes typing.
    QWidget* firstField() const;
    // Puts the cursor into a field when the tab comes into view: the field the user was in on this
    // form, else the first one; never a box of the tool panel, where typing moves the print.
    void focusField();

    // Whether the layout and the tool panel differ from what the layout file and the template
    // row hold.
    TemplateChanges& changes() const { return *m_changes; }

    // What the form prints now: every field of the print list as shown, with the tool panel's
    // settings. The print run, the preview and the calibration read this, never the controls.
    FormPage page() const override;

    // The tool panel as values: what the template row, the offset file and the print run use.
    // The controls stay the truth: these read what they show and show what they are given.
    TemplateSettings settings() const;
    // Shows a template row: the orientation first, then each offset (each a change of its own).
    void showSettings(const TemplateSettings& settings);
    // An empty offset edit is set to "0", the horizontal one first; each is a change of its own.
    void fillEmptyOffsets();
    QString templateName() const;
    void setTemplateName(const QString& name);
    QString picturePath() const;
    void setPicturePath(const QString& path);

    // The record buttons, for their owner (KindRecords). The tool panel's other controls are found
    // by their objectNames by whoever must type or click into them as a user does; the program
    // reads and sets them through the values above.
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QPushButton* saveButton() const { return m_saveButton; }
    // "编号" over "17"; `number` empty for a new document (新单据), `none` when no document is shown.
    void showDocumentNumber(const QString& number, bool none = false);

    // Cheque only (nullptr on the other kinds): what its entry logic and its list are wired to.
    QDateEdit* datePicker() const { return m_datePicker; }        // szd
    QRadioButton* englishRadio() const { return m_englishRadio; } // yw
    QRadioButton* chineseRadio() const { return m_chineseRadio; } // zw
    QLineEdit* searchEdit() const { return m_searchEdit; }        // lcjzd
    // Where the cheque list grid goes: an empty widget with a vertical layout, filling the rest.
    QWidget* gridHolder() const { return m_gridHolder; }
    // The batch buttons of the cheque's search bar.
    BatchButtons* batchButtons() const { return m_batchButtons; }

signals:
    // Either offset edit's text changed, typed or set by the program.
    void offsetsChanged();
    void templateNameChanged();
    void picturePathChanged();
    void pictureButtonClicked();
    void printClicked();
    void previewClicked();

private:
    friend FormPage ScreenPage::of(const KindForm& form);

    void buildToolPanel();
    void buildCanvas();
    void buildChequeExtras();

    const Catalogue::KindDef& m_def;
    // The fixed-size widget the picture and field controls are children of; positions of field
    // controls are relative to it whatever the scroll position.
    QWidget* m_canvas = nullptr;
    QScrollArea* m_scrollBox = nullptr;
    TemplatePicture* m_picture = nullptr;
    QHash<QString, QWidget*> m_fields;
    // The field controls bound to a column, by column, in tab order.
    QVector<QPair<QString, BoundField*>> m_bound;
    QVector<QWidget*> m_tabOrder;
    // The edits the print places before the check boxes; they only carry a font.
    QHash<QString, QLineEdit*> m_hidden;
    QLineEdit *m_horizontalOffsetEdit = nullptr, *m_verticalOffsetEdit = nullptr,
              *m_picturePathEdit = nullptr, *m_templateNameEdit = nullptr;
    // The radio captioned 横向 asks for portrait paper, 纵向 for landscape (FormOrientation).
    QRadioButton *m_portraitRadio = nullptr, *m_landscapeRadio = nullptr;
    QPushButton *m_printButton = nullptr, *m_previewButton = nullptr, *m_addButton = nullptr,
                *m_deleteButton = nullptr, *m_saveButton = nullptr, *m_pictureButton = nullptr;
    QDateEdit* m_datePicker = nullptr;
    QRadioButton *m_englishRadio = nullptr, *m_chineseRadio = nullptr;
    QCheckBox *m_crossingCheck = nullptr, *m_noStubCheck = nullptr;
    QLineEdit *m_marker = nullptr, *m_searchEdit = nullptr;
    QWidget* m_gridHolder = nullptr;
    BatchButtons* m_batchButtons = nullptr;
    QWidget* m_panel = nullptr;
    QLabel* m_numberLabel = nullptr;
    TemplateChanges* m_changes = nullptr;
};
