#pragma once

#include "preview/PreviewPage.h"

#include <QDialog>
#include <functional>
#include <memory>

class KindForm;
class PrinterTarget;
class QCheckBox;
class QLabel;
class QPrintPreviewWidget;

// The print preview of a form tab ("预览&V"): the page as the default printer will produce it for
// the document on screen now (unsaved typing included), on the printer's paper (A4 when there is
// no printer), in the orientation the form asks for, every text where the print run puts it,
// with the form's picture under the texts, the printable area framed and the texts outside it
// marked and named. Opening it and exporting from it store nothing; only 打印 does, by printing.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `print` is the form tab's own print (it throws AppError on failure); `documentNumber` the
    // 编号 of the document shown, empty for one not yet stored. Throws AppError when the
    // offsets cannot be read.
    PreviewDialog(KindForm& form, std::function<void()> print, const QString& documentNumber,
                  QWidget* parent = nullptr);
    ~PreviewDialog() override;

    const PreviewPage& page() const { return m_page; }
    PrinterTarget& paper() const { return *m_paper; }
    bool printerFound() const { return m_printerFound; }
    QString statusText() const;
    QPrintPreviewWidget* view() const { return m_view; }

    // The buttons' work: print and close; export a PDF after asking for its file.
    void printAndClose();
    void exportPdf();
    // The file the export suggests.
    QString suggestedPdf() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildZoomBar();
    QWidget* buildButtonRow();
    void updateLayers();

    KindForm& m_form;
    std::function<void()> m_print;
    QString m_documentNumber;
    std::unique_ptr<PrinterTarget> m_paper;
    bool m_printerFound = false;
    PreviewPage m_page;
    QPrintPreviewWidget* m_view = nullptr;
    QCheckBox* m_showPicture = nullptr;
    QCheckBox* m_pdfPicture = nullptr;
    QLabel* m_status = nullptr;
};
