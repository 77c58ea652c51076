#include "records/KindRecords.h"

#include "common/Prompter.h"
#include "data/BackgroundReader.h"
#include "data/RecordSet.h"
#include "kinds/KindForm.h"
#include "kinds/ListTab.h"
#include "records/RecordGrid.h"
#include "search/KindStatement.h"
#include "sql/StoreDialect.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>

KindRecords::KindRecords(const Catalogue::KindDef& def, RecordSet* set, KindForm* form, ListTab* list,
                         QObject* parent)
    : QObject(parent), m_def(def), m_set(set), m_form(form) {
    setObjectName(def.querySet + "Records");
    m_search = list ? list->searchEdit() : form->searchEdit();
    QWidget* holder = list ? list->gridHolder() : form->gridHolder();
    m_grid = new RecordGrid(def.grid, set, def.table, holder);
    if (holder->layout())
        holder->layout()->addWidget(m_grid);

    connect(form->addButton(), &QPushButton::clicked, this, &KindRecords::addClick);
    connect(form->saveButton(), &QPushButton::clicked, this, &KindRecords::saveClick);
    connect(form->deleteButton(), &QPushButton::clicked, this, &KindRecords::deleteClick);
    // Typing, pasting and deleting alike: there is no search button and no delay.
    connect(m_search, &QLineEdit::textChanged, this, &KindRecords::searchChange);

    m_reader = new BackgroundReader(set->connectionName(), this);
    connect(m_reader, &BackgroundReader::ready, this,
            [this](quint64, const std::shared_ptr<SnapshotReader::Snapshot>& snapshot) { opened(snapshot); });
    connect(m_reader, &BackgroundReader::failed, this,
            [](quint64, const QString& text) { Prompter::current().showError(text); });
    connect(m_reader, &BackgroundReader::finished, this, [this] {
        // The last keys are taken now rather than at the set's next look at them.
        if (m_set->isLoading() && !m_reader->busy())
            m_set->waitLoaded();
        tellWhenDone();
    });
    connect(m_set, &RecordSet::loaded, this, &KindRecords::tellWhenDone);
}

void KindRecords::opened(const std::shared_ptr<SnapshotReader::Snapshot>& snapshot) {
    // Opened meanwhile by another part (the window opens its closed sets when it becomes
    // active): it read the same statement itself.
    if (m_set->isOpen())
        return;
    m_set->open(*snapshot);
    if (!m_set->isEmpty())
        m_set->setCurrentRow(0);
}

void KindRecords::tellWhenDone() {
    if (!isSearching())
        emit searchFinished();
}

void KindRecords::openFirstScreen() {
    if (m_set->isOpen())
        return;
    m_reader->start(m_set->sql(), m_set->params(), m_set->baseTable(), m_set->keyColumn());
    if (const std::shared_ptr<SnapshotReader::Snapshot> snapshot = m_reader->waitReady())
        opened(snapshot);
}

bool KindRecords::isSearching() const {
    return m_reader->busy() || m_set->isLoading();
}

void KindRecords::addClick() {
    m_set->Append();
    if (QWidget* w = m_form->firstField())
        w->setFocus(Qt::OtherFocusReason);
}

void KindRecords::saveClick() {
    // A new document with nothing typed in is dropped, not saved.
    const bool emptyNew = m_set->state() == RecordSet::State::Insert && !m_set->isModified();
    m_set->UpdateBatch();
    if (!emptyNew)
        emit saved();
}

void KindRecords::deleteClick() {
    const auto answer = Prompter::current().ask({QStringLiteral("提示信息"), m_def.deleteQuestion,
                                                 Prompter::Icon::Question, Prompter::Buttons::YesNo});
    if (answer == Prompter::Answer::Yes)
        m_set->Delete();
}

void KindRecords::searchChange(const QString& text) {
    // A changed document is written first, as moving to another row would write it; closing the
    // set would otherwise lose it. When the write fails its error is shown and nothing is searched.
    if (m_set->isOpen() && m_set->state() != RecordSet::State::Browse && m_set->isModified())
        m_set->post();
    m_set->close();
    m_set->clearParams();
    // An empty box lists every document, also those whose searched columns are all empty. The
    // search index, where it can, picks the documents the condition then looks at.
    const QSqlDatabase db = QSqlDatabase::database(m_set->connectionName(), false);
    const KindStatement statement =
        KindStatement::of(KindQuery::search(m_def, text), db, StoreDialect::of(db));
    m_set->setSql(statement.sql);
    for (auto p = statement.params.cbegin(); p != statement.params.cend(); ++p)
        m_set->setParam(p.key(), p.value());
    // The rows are read on the reader's thread, so the window goes on answering; the next
    // keystroke stops this read, and only the newest result is shown.
    m_reader->start(m_set->sql(), m_set->params(), m_set->baseTable(), m_set->keyColumn());
}
