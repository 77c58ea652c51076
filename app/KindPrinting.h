#pragma once

#include "catalogue/Catalogue.h"
#include "preview/PreviewDialog.h"
#include "records/RecordGrid.h"

#include <QObject>
#include <functional>

class KindForm;
class PrintOutput;
class RecordSet;
class TemplateStore;
struct PreviewDocuments;

// Printing of one document kind: 打印 and 预览 of the document on the form tab, the calibration
// sheet, and 批量打印 / 批量预览 / 导出PDF of the rows selected in the kind's list. A batch
// shows each selected document on the form in turn, exactly as 打印 would print it were it the
// current one, and puts the form, the current row and the selection back afterwards.
class KindPrinting : public QObject {
    Q_OBJECT
public:
    KindPrinting(const Catalogue::KindDef& def, KindForm* form, RecordSet* set, RecordGrid* grid,
                 TemplateStore& templates, const PrintOutput& output, QObject* parent = nullptr);

    void print();
    void preview();
    // Asked of every document before it is printed or exported (the cheque's amount); throws
    // AppError to refuse.
    void setDocumentCheck(std::function<void()> check) { m_check = std::move(check); }
    void printCalibration();
    // Moves the form's offsets by what the calibration sheet showed, in millimetres.
    void adjustOffsets(int right, int down);
    // On the selected rows of the list, in the grid's order.
    void batch(RecordGrid::Batch action);

signals:
    // A preview is about to be shown (for tests to look at it while it is open).
    void previewOpened(PreviewDialog* dialog);
    // Documents went to the printer: their numbers, an empty one for a new document.
    void printed(const QStringList& numbers);

private:
    PreviewDocuments documents(const QVector<int>& rows);
    void printDocuments(const PreviewDocuments& documents);
    void exportDocuments(const PreviewDocuments& documents);
    QString number(int row) const;
    QString currentNumber() const;

    const Catalogue::KindDef& m_def;
    KindForm* m_form;
    RecordSet* m_set;
    RecordGrid* m_grid;
    TemplateStore& m_templates;
    const PrintOutput& m_output;
    std::function<void()> m_check;
};
