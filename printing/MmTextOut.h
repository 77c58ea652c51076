#pragma once

#include <QString>

class PrintTarget;

// Places `text` on the open document of `target` at x, y millimetres from the top-left corner of
// the template picture, shifted by the kind's offsets from the offset file `offsetFile` (read
// afresh for every text). The target must already carry the text's font: the horizontal
// position depends on it. Throws AppError when the offset file cannot be read or holds no
// integer offsets.
void MmTextOut(PrintTarget& target, const QString& text, const QString& offsetFile, long double x,
               long double y);

namespace MmPlacement {
// One device coordinate from millimetres: mm × dpi × 10000 / 25.4 rounded, then divided by
// 10000 and rounded again, both times to the nearest integer with halves to even.
int toDevice(long double mm, int dpi);
} // namespace MmPlacement
