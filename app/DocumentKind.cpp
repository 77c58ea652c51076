#include "app/DocumentKind.h"

#include "app/Application.h"
#include "cheque/ChequeEntry.h"
#include "data/RecordSet.h"
#include "databound/DataSource.h"
#include "databound/FieldEdit.h"
#include "kinds/KindForm.h"
#include "kinds/LayoutEditor.h"
#include "kinds/ListTab.h"
#include "kinds/TemplateStore.h"
#include "preview/PreviewDialog.h"
#include "printing/OffsetFile.h"
#include "printing/PrintRun.h"
#include "records/KindRecords.h"
#include "records/RecordGrid.h"

#include <QApplication>

DocumentKind::DocumentKind(const Catalogue::KindDef& def, TemplateStore& templates, LayoutEditor& editor,
                           const PrintOutput& output, QObject* parent)
    : QObject(parent), m_def(def), m_templates(templates), m_output(output) {
    setObjectName(QStringLiteral("kind%1").arg(def.number));
    m_form = new KindForm(def);
    if (!def.listTab.isEmpty())
        m_list = new ListTab(def);

    m_query = new RecordSet(def.querySet, this);
    m_query->setSql(def.openSql);
    m_query->setBaseTable(def.table, QStringLiteral("编号"));
    m_source = new DataSource(def.dataSource, m_query, this);
    m_form->bindFields(*m_source);
    if (def.cheque)
        new ChequeEntry(*m_form, m_query, m_source, this);

    m_records = new KindRecords(def, m_query, m_form, m_list, this);
    m_grid = m_records->grid();

    m_templates.attach(*m_form);
    attachOffsetFile(*m_form, &Application::report);
    editor.attach(*m_form);
    // Assigning a different template name loads the template; the same name changes nothing.
    connect(m_form, &KindForm::templateNameChanged, this, &DocumentKind::knameChange);
    connect(m_form, &KindForm::printClicked, this, &DocumentKind::printClick);
    connect(m_form, &KindForm::previewClicked, this, &DocumentKind::previewClick);
    // Keyboard focus coming into the form tab from outside it assigns the template name again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now && m_form->isAncestorOf(now) && !(old && m_form->isAncestorOf(old)))
            m_templates.formTabEntered(*m_form);
    });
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
}

void DocumentKind::printClick() {
    PrintRun::print(*m_form, m_templates, m_output);
}

void DocumentKind::previewClick() {
    // The number of a stored document names its PDF; a new one has none yet.
    QString number;
    if (m_query->isOpen() && m_query->state() != RecordSet::State::Insert) {
        const QVariant key = m_query->value(QStringLiteral("编号"));
        if (!key.isNull())
            number = key.toString();
    }
    PreviewDialog dialog(
        *m_form, [this] { printClick(); }, number, m_form->window());
    emit previewOpened(&dialog);
    dialog.exec();
}
