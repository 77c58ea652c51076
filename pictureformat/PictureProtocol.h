#pragma once

#include <QtGlobal>

// What the program and its picture decoder (the helper program trfp-picture beside it) say to
// each other. The program starts the decoder with
//     trfp-picture <stretch|clip|within> <width> <height> <path>
// and reads from its standard output: the magic number, a status, then for a picture its width,
// height, QImage format and bytes per line followed by the pixel lines; for a refusal the user's
// text of the problem in UTF-8 up to the end. All numbers are 32-bit, in the machine's order
// (both ends are the same machine).
namespace PictureProtocol {

constexpr char helperName[] = "trfp-picture";
constexpr quint32 magic = 0x49505254; // "TRPI"

// How the picture is fitted to the box it is shown in; the decoder never returns more pixels
// than the box holds.
enum class Fit : qint32 {
    Stretch, // stretched over the box (the trade forms): a larger picture comes at the box's size
    Clip,    // drawn unscaled from the top-left corner (the cheque): only the part in the box
    Within,  // scaled to fit the box keeping its proportions (the dialog's preview)
};

enum class Status : qint32 {
    Ok = 0,
    Damaged = 1,    // not a picture of its format, or damaged
    Unreadable = 2, // the file cannot be opened or read
    TooLarge = 3,   // more pixels or memory than a form picture may take
};

// The largest picture the decoder takes: an A3 page scanned at 600 dpi is 7016 x 9921 pixels.
constexpr qint64 maxPixels = 100'000'000;

} // namespace PictureProtocol
