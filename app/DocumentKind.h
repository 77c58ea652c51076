#pragma once

#include "catalogue/Catalogue.h"

#include <QObject>

class DataSource;
class KindForm;
class KindPrinting;
class KindRecords;
class LayoutEditor;
class ListTab;
class PreviewDialog;
class PrintOutput;
class RecordGrid;
class RecordSet;
class TemplateStore;
class QWidget;

// One document kind of the main window: its form tab, its list (a tab of its own or, for the
// cheque, under the form), its record set with data source, and the handlers that every kind has
// alike (template name changed, form tab shown, print, add, save, delete, search). Instantiated
// once per kind from the catalogue; the template store, the layout editor and the print output
// are the main window's, shared by every kind.
class DocumentKind : public QObject {
    Q_OBJECT
public:
    DocumentKind(const Catalogue::KindDef& def, TemplateStore& templates, LayoutEditor& editor,
                 const PrintOutput& output, QObject* parent = nullptr);

    const Catalogue::KindDef& def() const { return m_def; }
    KindForm* form() const { return m_form; }
    ListTab* listTab() const { return m_list; } // nullptr for the cheque
    RecordSet* query() const { return m_query; }
    DataSource* dataSource() const { return m_source; }
    RecordGrid* grid() const { return m_grid; }
    KindPrinting* printing() const { return m_printing; }
    KindRecords* records() const { return m_records; }

    // Opens the kind's closed set with its first screen of documents; the others come in while
    // the window goes on. Throws AppError.
    void openRecords();

    // The form tab came into view: the cheque opens its set and puts its current row into
    // editing; every kind assigns its template name and shows its stored picture.
    void formTabShown();
    // Assigns the template name; a different text loads the template.
    void assignTemplateName();
    // Stores the form's offsets, orientation and layout as a print does before printing.
    void storeTemplate();

    // What the status line says after a save or a print.
    static QString savedText(const QString& number);
    static QString printedText(const QStringList& numbers);

signals:
    // The preview of the form tab is about to be shown (for tests to look at it while it is open).
    void previewOpened(PreviewDialog* dialog);
    // A document was saved or printed: what the status line says.
    void statusMessage(const QString& text);

private:
    void knameChange();
    void showNumber();
    QString currentNumber() const;

    const Catalogue::KindDef& m_def;
    TemplateStore& m_templates;
    KindForm* m_form = nullptr;
    ListTab* m_list = nullptr;
    RecordSet* m_query = nullptr;
    DataSource* m_source = nullptr;
    RecordGrid* m_grid = nullptr;
    KindRecords* m_records = nullptr;
    KindPrinting* m_printing = nullptr;
};
