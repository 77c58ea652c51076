/*
 * Wires together one kind's form, optional list tab, record set with its data source, cheque entry
 * when the definition asks for one, records and printing. The constructor's order is needed: the
 * form is bound only after the data source exists, the grid is read from KindRecords, and the grid
 * is then passed to KindPrinting. After that, signals carry the events. A data-source refresh
 * updates the shown document number. A save or a print becomes a status message. A new template
 * name loads the template.
 */
#include "app/DocumentKind.h"

#include "app/Application.h"
#include "app/KindPrinting.h"
#include "cheque/ChequeEntry.h"
#include "data/RecordSet.h"
#include "databound/DataSource.h"
#include "databound/FieldEdit.h"
#include "kinds/BatchButtons.h"
#include "kinds/KindForm.h"
#include "kinds/LayoutEditor.h"
#include "kinds/ListTab.h"
#include "kinds/OffsetFileLink.h"
#include "kinds/TemplateStore.h"
#include "preview/PreviewDialog.h"
#include "records/KindRecords.h"
#include "records/RecordGrid.h"

#include <QApplication>

DocumentKind::DocumentKind(const Catalogue::KindDef& def, TemplateStore& templates, LayoutEditor& editor,
                           const PrintOutput& output, QObject* parent)
    : QObject(parent), m_def(def), m_templates(templates) {
    setObjectName(QStringLiteral("kind%1").arg(def.number));
    m_form = new KindForm(def);
    // Without a list tab, m_list stays null and the batch buttons are taken from the form instead.
    if (!def.listTab.isEmpty())
        m_list = new ListTab(def);

    m_query = new RecordSet(def.querySet, this);
    m_query->setSql(def.openSql);
    // The base table is keyed on 编号, the column that currentNumber reads.
    m_query->setBaseTable(def.table, QStringLiteral("编号"));
    m_source = new DataSource(def.dataSource, m_query, this);
    m_form->bindFields(*m_source);
    // The cheque entry is kept for the print check below and is parented to this object.
    ChequeEntry* cheque = def.cheque ? new ChequeEntry(*m_form, m_query, m_source, this) : nullptr;

    m_records = new KindRecords(def, m_query, m_form, m_list, this);
    m_grid = m_records->grid();
    // The number is read when the saved signal arrives, so it is the number of the row just saved.
    connect(m_records, &KindRecords::saved, this, [this] { emit statusMessage(savedText(currentNumber())); });
    connect(m_source, &DataSource::refreshed, this, &DocumentKind::showNumber);

    m_templates.attach(*m_form);
    attachOffsetFile(*m_form, &Application::report);
    editor.attach(*m_form);
    // Assigning a different template name loads the template; the same name changes nothing.
    connect(m_form, &KindForm::templateNameChanged, this, &DocumentKind::knameChange);
    m_printing = new KindPrinting(def, m_form, m_query, m_grid, templates, output, this);
    // Only the cheque kind hands its own check to printing.
    if (cheque)
        m_printing->setDocumentCheck([cheque] { cheque->checkBeforePrint(); });
    connect(m_form, &KindForm::printClicked, m_printing, &KindPrinting::print);
    connect(m_form, &KindForm::previewClicked, m_printing, &KindPrinting::preview);
    connect(m_printing, &KindPrinting::previewOpened, this, &DocumentKind::previewOpened);
    connect(m_printing, &KindPrinting::printed, this,
            [this](const QStringList& numbers) { emit statusMessage(printedText(numbers)); });
    BatchButtons* batch = m_list ? m_list->batchButtons() : m_form->batchButtons();
    connect(batch, &BatchButtons::printClicked, m_printing,
            [this] { m_printing->batch(RecordGrid::Batch::Print); });
    connect(batch, &BatchButtons::previewClicked, m_printing,
            [this] { m_printing->batch(RecordGrid::Batch::Preview); });
    // Keyboard focus coming into the form tab from outside it assigns the template name again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Fires only when focus enters the form from outside it or from nothing: moving from the
        // list grid to a form field counts, but moving between two form fields does not.
        if (now && m_form->isAncestorOf(now) && !(old && m_form->isAncestorOf(old)))
            m_templates.formTabEntered(*m_form);
    });
}

void DocumentKind::openRecords() {
    m_records->openFirstScreen();
}

void DocumentKind::assignTemplateName() {
    m_form->setTemplateName(m_def.templateName);
}

void DocumentKind::knameChange() {
    m_templates.LoadTemplate(*m_form);
}

void DocumentKind::formTabShown() {
    if (m_def.cheque) {
        // The cheque is filled in on its own tab: showing it opens the set and starts the edit
        // of the current cheque (a new one on an empty table).
        m_query->open();
        m_query->Edit();
    }
    m_templates.formTabShown(*m_form);
    m_form->focusField();
}

void DocumentKind::storeTemplate() {
    m_templates.StoreTemplate(*m_form);
}

QString DocumentKind::currentNumber() const {
    // A new document has no number until it is saved.
    if (!m_query->isOpen() || m_query->currentRow() < 0 || m_query->state() == RecordSet::State::Insert)
        return {};
    return m_query->value(QStringLiteral("编号")).toString();
}

void DocumentKind::showNumber() {
    // none separates "no row" from a new unsaved row; both have an empty number, but only the
    // first sets none.
    const bool none = !m_query->isOpen() || m_query->currentRow() < 0;
    m_form->showDocumentNumber(currentNumber(), none);
}

QString DocumentKind::savedText(const QString& number) {
    return number.isEmpty() ? QStringLiteral("已保存") : QStringLiteral("已保存：编号 %1").arg(number);
}

QString DocumentKind::printedText(const QStringList& numbers) {
    // A single empty number means an unsaved new document was printed.
    if (numbers.size() == 1)
        return numbers.first().isEmpty() ? QStringLiteral("已打印：新单据（未保存，没有编号）")
                                         : QStringLiteral("已打印：编号 %1").arg(numbers.first());
    // A long batch names its first documents; the grid's selection shows the rest.
    constexpr int kNamed = 10;
    // With 12 numbers the text gives the count 12, names the first 10 joined by 、 and adds " 等";
    // with exactly 10 there is no " 等".
    QStringList named = numbers.mid(0, kNamed);
    QString text =
        QStringLiteral("已打印 %1 张：编号 %2").arg(numbers.size()).arg(named.join(QStringLiteral("、")));
    if (numbers.size() > kNamed)
        text += QStringLiteral(" 等");
    return text;
}
