#include "preview/PdfExport.h"

#include "preview/PreviewLayers.h"
#include "preview/PreviewPage.h"
#include "printing/PrinterTarget.h"

void PdfExport::write(KindForm& form, const QString& path, const QPageSize& paper, bool withPicture) {
    const std::unique_ptr<PrinterTarget> target = PrinterTarget::pdfFile(path);
    target->printer().setPageSize(paper);
    const PreviewPage page = PreviewPage::build(form, *target);
    if (withPicture)
        target->setLayers(PreviewLayers::picture(form, page.pictureRect, target->hardwareMargins()), {});
    target->endDocument();
}
