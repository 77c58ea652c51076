#pragma once

#include "printing/PrinterTarget.h"

class KindForm;
class PreviewPage;

// What a preview paints besides the texts, in device units from the sheet's top-left corner.
namespace PreviewLayers {
// The form's picture over the rectangle the page gives it, under the texts.
PrinterTarget::Layer picture(const KindForm& form, const QRect& pictureRect, const QMargins& margins);
// A thin frame around the printer's printable area, and a red mark over every text that starts
// outside it (at the paper's edge where the text lies off the paper).
PrinterTarget::Layer frameAndMarks(const PreviewPage& page, const QSize& paper, const QMargins& margins);
} // namespace PreviewLayers
