#include "preview/CalibrationSheet.h"

#include "kinds/KindForm.h"
#include "preview/PreviewLayers.h"
#include "preview/PreviewPage.h"
#include "printing/PrinterTarget.h"

void CalibrationSheet::print(KindForm& form, PrinterTarget& target) {
    const std::optional<QVector<PreviewPage>> pages =
        PreviewPage::buildPages(form, target, 1, nullptr, false);
    target.setLayers(
        {}, PreviewLayers::calibration(form.def(), *pages, target.paperSize(), target.hardwareMargins()));
    target.endDocument();
}
