#pragma once

struct FormPage;
class PrinterTarget;

// The calibration sheet of a form, printed on plain paper in the form's orientation: a millimetre
// ruler along the top and the left edge of the paper, and a small cross with the field's name at
// the start point of every field's text as the print run places it with the current offsets.
// Held against the light over a blank pre-printed form it shows how far the texts lie off their
// boxes. Prints no text of the document and stores nothing. Throws AppError on failure.
namespace CalibrationSheet {
void print(const FormPage& page, PrinterTarget& target);
}
