#include "printing/MmTextOut.h"

#include "page/OffsetFile.h"
#include "printing/PrintTarget.h"

#include <cmath>

int MmPlacement::toDevice(long double mm, int dpi) {
    // Extended precision throughout, in this order, as the forms' positions were tuned with it.
    // llrint rounds in the current mode, which is to-nearest with halves to even.
    const long double scaled = mm * (long double)dpi * 10000.0L / 25.4L;
    const long long first = std::llrint(scaled);
    return int(std::llrint((long double)first / 10000.0L));
}

void MmTextOut(PrintTarget& target, const QString& text, const QString& offsetFile, long double x,
               long double y) {
    const OffsetFile::Offsets offsets = OffsetFile::read(offsetFile);
    const long double xs = x + (long double)offsets.x;
    const long double ys = y + (long double)offsets.y;
    // The printer cannot print in its left margin either, but only the top margin is taken off:
    // two average character widths stand in for the left one.
    const int dx = MmPlacement::toDevice(xs, target.logPixelsX()) + 2 * target.averageCharWidth();
    const int dy = MmPlacement::toDevice(ys, target.logPixelsY()) - target.physicalOffsetY();
    target.drawText(dx, dy, text);
}
