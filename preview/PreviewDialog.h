#pragma once

#include "preview/PreviewDocuments.h"
#include "preview/PreviewPage.h"

#include <QDialog>
#include <memory>

class PageSource;
class PrinterTarget;
class QCheckBox;
class QLabel;
class QPrintPreviewWidget;
class QPushButton;

// The print preview of a form tab ("预览&V"), or of several documents of a list (批量预览, one
// page each): the pages as the default printer will produce them, on the printer's paper (A4
// when there is no printer), in the orientation the form asks for, every text where the print
// run puts it, with the form's picture under the texts, the printable area framed and the texts
// outside it marked and named. A single document is shown as the form has it now, unsaved
// typing included. Opening it and exporting from it store nothing; only 打印 does, by printing.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    PreviewDialog(const PageSource& form, PreviewDocuments documents, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    // Lays the pages out, with a progress dialog for a batch. False when the user cancelled it;
    // throws AppError when the offsets cannot be read or a document cannot be shown.
    bool build();

    const QVector<PreviewPage>& pages() const { return m_pages; }
    const PreviewPage& page() const { return m_pages.first(); }
    PrinterTarget& paper() const { return *m_paper; }
    bool printerFound() const { return m_printerFound; }
    QString statusText() const;
    QPrintPreviewWidget* view() const { return m_view; }

    // The buttons' work: print and close; export a PDF after asking for its file; print the
    // calibration sheet; move the offsets by what the sheet showed.
    void printAndClose();
    void exportPdf();
    void printCalibration();
    void adjustOffsets();
    // The file the export suggests.
    QString suggestedPdf() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildZoomBar();
    QWidget* buildButtonRow();
    void updateLayers();
    void updatePageLabel();

    const PageSource& m_form;
    const Catalogue::KindDef& m_kind;
    // The page the form showed when the pages were laid out: the picture under them.
    FormPage m_shown;
    PreviewDocuments m_documents;
    std::unique_ptr<PrinterTarget> m_paper;
    bool m_printerFound = false;
    QVector<PreviewPage> m_pages;
    QPrintPreviewWidget* m_view = nullptr;
    QCheckBox* m_showPicture = nullptr;
    QCheckBox* m_pdfPicture = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_pageLabel = nullptr;
};
