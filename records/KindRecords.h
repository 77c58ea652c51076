#pragma once

#include "catalogue/Catalogue.h"
#include "data/SnapshotReader.h"

#include <QObject>
#include <memory>

class BackgroundReader;
class KindForm;
class ListTab;
class QLineEdit;
class RecordGrid;
class RecordSet;

// Add, Save, Delete, the list grid and the smart search of one document kind, on the kind's
// record set. One object per kind, built from the catalogue entry:
//   Add    (BitBtn3, BitBtn16, BitBtn20, BitBtn12)  a new row at the end, focus on the first field
//   Save   (BitBtn5, BitBtn18, BitBtn22, BitBtn14)  UpdateBatch, no message
//   Delete (BitBtn4, BitBtn17, BitBtn21, BitBtn15)  the kind's question, then Delete
//   search (lc1, lc2, lc3, lcjzd)                   every change of the text runs one search,
//                                                   read off the window's thread
// The list grid (DBGridEh1..3, jgrid) is created in the grid holder of the kind's list tab, or
// of the form itself for the cheque.
class KindRecords : public QObject {
    Q_OBJECT
public:
    // `list` is the kind's list tab; nullptr for the cheque, whose search bar and grid are on the
    // form tab.
    KindRecords(const Catalogue::KindDef& def, RecordSet* set, KindForm* form, ListTab* list,
                QObject* parent = nullptr);

    const Catalogue::KindDef& def() const { return m_def; }
    RecordSet* recordSet() const { return m_set; }
    RecordGrid* grid() const { return m_grid; }
    QLineEdit* searchEdit() const { return m_search; }
    // The search reads on a thread of its own; the set opens with its result when it is ready.
    BackgroundReader* reader() const { return m_reader; }
    // A search is being read, or the keys of its result are still coming in.
    bool isSearching() const;
    // Opens the closed set with its statement, read on the reader's thread, as soon as its first
    // screen of rows is in; the rest come in while the window goes on. Throws AppError.
    void openFirstScreen();

public slots:
    void addClick();
    void saveClick();
    void deleteClick();
    // lc1Change, lc2Change, lc3Change, lcjzdChange.
    void searchChange(const QString& text);

signals:
    // 保存 has written the current document, or found nothing of it to write.
    void saved();
    // The newest search has opened the set, or failed; an older one that was stopped never does.
    void searchFinished();

private:
    void opened(const std::shared_ptr<SnapshotReader::Snapshot>& snapshot);
    void tellWhenDone();

    const Catalogue::KindDef& m_def;
    RecordSet* m_set;
    KindForm* m_form;
    QLineEdit* m_search;
    RecordGrid* m_grid;
    BackgroundReader* m_reader;
};
