/*
 * Lays out the form's single page on the printer target with the current offsets, prints only the
 * calibration layer built from that layout, and ends the document.
 */
#include "preview/CalibrationSheet.h"

#include "page/FormPage.h"
#include "preview/PreviewLayers.h"
#include "preview/PreviewPage.h"
#include "printing/PrinterTarget.h"

void CalibrationSheet::print(const FormPage& page, PrinterTarget& target) {
    const std::optional<QVector<PreviewPage>> pages = PreviewPage::buildPages(
        page, target, 1, [&page](int) { return std::optional<FormPage>(page); }, false);
    target.setLayers(
        {}, PreviewLayers::calibration(*page.kind, *pages, target.paperSize(), target.hardwareMargins()));
    target.endDocument();
}
