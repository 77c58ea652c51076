/*
 * Prints, previews and exports documents of one kind from its form. Single actions use the set's
 * current row. A batch turns the grid's selected rows into a PreviewDocuments whose show step
 * moves the current row, so the form displays each document in turn. KeepPlace restores the row,
 * editing state and selection when the batch ends. The optional document check runs before every
 * print.
 */
#include "app/KindPrinting.h"

#include "common/AppError.h"
#include "common/Prompter.h"
#include "data/RecordSet.h"
#include "kinds/KindForm.h"
#include "kinds/TemplateStore.h"
#include "preview/BatchProgress.h"
#include "preview/CalibrationAdjust.h"
#include "preview/CalibrationSheet.h"
#include "preview/PdfExport.h"
#include "preview/PreviewDialog.h"
#include "preview/PreviewDocuments.h"
#include "printing/PrintOutput.h"
#include "printing/PrintRun.h"
#include "printing/PrinterTarget.h"

#include <QItemSelectionModel>
#include <algorithm>

namespace {

// Keeps the set's current row, its editing and the grid's selection through a batch that shows
// other documents on the form, and puts them back when the batch ends, however it ends.
class KeepPlace {
public:
    // Taken before the batch moves the current row: the row index, whether the set was being
    // edited, and the grid's selection.
    KeepPlace(RecordSet* set, RecordGrid* grid)
        : m_set(set), m_grid(grid), m_row(set->currentRow()),
          m_editing(set->state() == RecordSet::State::Edit),
          m_selection(grid->selectionModel()->selection()) {}
    ~KeepPlace() {
        try {
            // The row comes back only while it still lies within the open set.
            if (m_set->isOpen() && m_row >= 0 && m_row < m_set->rowCount())
                m_set->setCurrentRow(m_row);
            // Editing is resumed only from Browse; an AppError from it is swallowed.
            if (m_editing && m_set->isOpen() && m_set->state() == RecordSet::State::Browse)
                m_set->Edit();
        } catch (const AppError&) {
            // Nothing was changed on the way, so there is nothing to lose here.
        }
        // Outside the try, so the selection comes back even when putting back the row or the
        // editing failed.
        m_grid->selectionModel()->select(m_selection, QItemSelectionModel::ClearAndSelect);
    }

private:
    RecordSet* m_set;
    RecordGrid* m_grid;
    int m_row;
    bool m_editing;
    QItemSelection m_selection;
};

QString noPrinter() {
    return QStringLiteral("不能初始化打印机！");
}

} // namespace

KindPrinting::KindPrinting(const Catalogue::KindDef& def, KindForm* form, RecordSet* set, RecordGrid* grid,
                           TemplateStore& templates, const PrintOutput& output, QObject* parent)
    : QObject(parent), m_def(def), m_form(form), m_set(set), m_grid(grid), m_templates(templates),
      m_output(output) {
    connect(grid, &RecordGrid::batchRequested, this, &KindPrinting::batch);
}

// Empty when the set is closed, has no 编号 column, the row is out of range or the value is null.
QString KindPrinting::number(int row) const {
    const int column = m_set->columnIndex(QStringLiteral("编号"));
    if (!m_set->isOpen() || column < 0 || row < 0 || row >= m_set->rowCount())
        return {};
    const QVariant key = m_set->value(row, column);
    return key.isNull() ? QString() : key.toString();
}

QString KindPrinting::currentNumber() const {
    // A new document has no number yet.
    return m_set->isOpen() && m_set->state() != RecordSet::State::Insert ? number(m_set->currentRow())
                                                                         : QString();
}

void KindPrinting::print() {
    // The check throws AppError to refuse, so nothing prints and printed is not emitted.
    if (m_check)
        m_check();
    PrintRun::print(m_form->page(), m_output, m_templates.storing(*m_form));
    emit printed({currentNumber()});
}

void KindPrinting::preview() {
    PreviewDocuments single;
    // The number of a stored document names its PDF; a new one has none yet.
    single.numbers << currentNumber();
    // The dialog's buttons call back into this object, so the printing path is the same as for 打印.
    single.print = [this] { print(); };
    single.printCalibration = [this] { printCalibration(); };
    single.check = m_check;
    single.adjust = [this](int right, int down) { adjustOffsets(right, down); };
    PreviewDialog dialog(*m_form, single, m_form->window());
    if (!dialog.build())
        return;
    emit previewOpened(&dialog);
    dialog.exec();
}

void KindPrinting::printCalibration() {
    const std::unique_ptr<PrintTarget> target = m_output.open();
    // Only a printer can take the calibration sheet; any other output target ends in AppError.
    auto* printer = dynamic_cast<PrinterTarget*>(target.get());
    if (!printer)
        throw AppError(noPrinter());
    CalibrationSheet::print(m_form->page(), *printer);
}

void KindPrinting::adjustOffsets(int right, int down) {
    m_form->showSettings(CalibrationAdjust::adjusted(m_form->settings(), right, down));
}

PreviewDocuments KindPrinting::documents(const QVector<int>& rows) {
    PreviewDocuments batch;
    batch.count = int(rows.size());
    // Showing document i makes rows[i] the current row, and the form follows it.
    batch.show = [this, rows](int i) { m_set->setCurrentRow(rows[i]); };
    for (int row : rows)
        batch.numbers << number(row);
    // The print closure builds a fresh batch from the same rows rather than reusing this one.
    batch.print = [this, rows] { printDocuments(documents(rows)); };
    batch.printCalibration = [this] { printCalibration(); };
    batch.check = m_check;
    batch.adjust = [this](int right, int down) { adjustOffsets(right, down); };
    return batch;
}

void KindPrinting::batch(RecordGrid::Batch action) {
    if (!m_set->isOpen())
        return;
    // Taken before the post or cancel below, which can change the set's rows.
    QVector<int> rows = m_grid->selectedRows();
    // A changed document is written first, as the search does; when that fails the batch stops
    // with its error. A new row that holds nothing is no document.
    if (m_set->state() != RecordSet::State::Browse && m_set->isModified())
        m_set->post();
    else if (m_set->state() == RecordSet::State::Insert)
        m_set->cancel();
    // Drops indices now at or past rowCount, e.g. a selected row 4 after a cancel leaves 4 rows.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r >= m_set->rowCount(); }),
               rows.end());
    if (rows.isEmpty())
        return;
    // Its destructor runs at every exit of this function, including a throw or the early return
    // after a failed build.
    KeepPlace keep(m_set, m_grid);
    const PreviewDocuments batch = documents(rows);
    switch (action) {
    case RecordGrid::Batch::Print:
        printDocuments(batch);
        break;
    case RecordGrid::Batch::Preview: {
        PreviewDialog dialog(*m_form, batch, m_form->window());
        if (!dialog.build())
            return;
        emit previewOpened(&dialog);
        dialog.exec();
        break;
    }
    case RecordGrid::Batch::Pdf:
        exportDocuments(batch);
        break;
    }
}

void KindPrinting::printDocuments(const PreviewDocuments& batch) {
    // A mistaken batch of cheques wastes real cheque leaves.
    if (m_def.cheque && Prompter::current().ask(
                            {QStringLiteral("提示信息"),
                             QStringLiteral("将打印 %1 张支票，请放入 %1 张空白支票。").arg(batch.count),
                             Prompter::Icon::Question, Prompter::Buttons::OkCancel}) != Prompter::Answer::Ok)
        return;
    const std::unique_ptr<PrintTarget> target = m_output.open();
    BatchProgress progress(QStringLiteral("正在打印"), batch.count, m_form->window());
    // Streaming and per-page progress apply to printer targets only; other targets print without
    // them.
    if (auto* printer = dynamic_cast<PrinterTarget*>(target.get())) {
        printer->setStreaming(true);
        printer->setPageProgress([&progress, printer](int done, int total) {
            return progress.pageDone(done, total, printer->canCancelPainting());
        });
    }
    // Handed to the stepper, which tracks the document in progress; the final callback sets it
    // back to -1.
    int at = -1;
    try {
        if (PrintRun::printDocuments(m_form->page(), *target, batch.count,
                                     m_form->pagesAfter(batch.stepper(progress, at, true)),
                                     m_templates.storing(*m_form), [&at] { at = -1; }))
            emit printed(batch.numbers);
    } catch (const AppError& e) {
        // The AppError is thrown again through batch.named, together with that position.
        throw batch.named(at, e);
    }
}

void KindPrinting::exportDocuments(const PreviewDocuments& batch) {
    // Yes means with the document picture, No means text only for printing on pre-printed forms,
    // and Cancel means no export.
    const auto withPicture = Prompter::current().ask(
        {QStringLiteral("导出PDF"),
         QStringLiteral("导出的PDF是否连同单据图片？\n连同单据图片：完整的单据，可存档或发送；\n"
                        "只导出文字：可在别处套打。"),
         Prompter::Icon::Question,
         Prompter::Buttons::YesNoCancel,
         {QStringLiteral("连同单据图片"), QStringLiteral("只导出文字"), QStringLiteral("取消")}});
    if (withPicture == Prompter::Answer::Cancel)
        return;
    const QString path = PdfExport::chooseFile(m_def.formCaption, batch.numbers);
    if (path.isEmpty())
        return;
    bool found = false;
    // The PDF takes its page size from the preview printer's page layout.
    const QPageSize paper = PrinterTarget::previewPaper(&found)->printer().pageLayout().pageSize();
    if (PdfExport::write(*m_form, path, paper, withPicture == Prompter::Answer::Yes, batch, m_form->window()))
        PdfExport::reportWritten(path);
}
