#pragma once

#include "catalogue/Catalogue.h"
#include "printing/PrinterTarget.h"

#include <QVector>

struct FormPage;
class PreviewPage;

// What a preview paints besides the texts, in device units from the sheet's top-left corner.
namespace PreviewLayers {
// The form's picture (as `shown` has it) over the rectangle the page gives it, under the texts.
PrinterTarget::Layer picture(const FormPage& shown, const QVector<PreviewPage>& pages,
                             const QMargins& margins);
// A thin frame around the printer's printable area, and a red mark over every text that starts
// outside it (at the paper's edge where the text lies off the paper).
PrinterTarget::Layer frameAndMarks(const QVector<PreviewPage>& pages, const QSize& paper,
                                   const QMargins& margins);
// The calibration sheet: a millimetre ruler along the top and the left edge of the paper (a tick
// every millimetre, a longer one every 5, a number every 10), and a small cross at the point where
// each field's first text starts, labelled with the field's caption and name clear of the rulers.
PrinterTarget::Layer calibration(const Catalogue::KindDef& kind, const QVector<PreviewPage>& pages,
                                 const QSize& paper, const QMargins& margins);
} // namespace PreviewLayers
