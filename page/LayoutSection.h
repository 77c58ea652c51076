#pragma once

#include "catalogue/Catalogue.h"

#include <QFont>
#include <QRect>
#include <QString>

class IniFile;

// Reading a template's layout file without a window: Kdini/<template name>.ini beside the
// executable, one section per field control (left, top, and for edits and memos the font's name
// and size in points, and the width and height of one the user resized). The form applies what it
// reads to its controls (LayoutFile::LoadLayout); a page made from a record applies it to the
// built-in places.
namespace LayoutSection {

// The smallest side a resize leaves a control with, so that it can still be found and pressed,
// and the largest side a file may give it (no canvas comes near).
constexpr int kMinSide = 8;
constexpr int kMaxSide = 4000;

// Kdini beside the executable, and the layout file of a template in it.
QString folder();
QString filePath(const QString& templateName);

// Whether a control of this kind keeps a font (and a size) in its section.
bool hasFont(Catalogue::ControlKind kind);

// A control as its section places it.
struct Placed {
    QRect rect;
    QFont font;
    // False when the file's font size could not be used: the font keeps its height, and the next
    // save leaves the file's size as it is.
    bool sizeUsable = true;
};

// Where the section of `field` puts a control that has the font `font` now and stands at `rect`.
// A missing section or key, or a value that is not an integer, gives the key's default: a place
// of the reader's own (the first section of a kind at 200, 50, the crossing marker at 120, 120,
// every other at 120, 16), the built-in width and height (also for a side outside
// kMinSide..kMaxSide), the face 宋体 and 12 points. Controls without a font keep `rect`'s size and
// `font`.
Placed read(const IniFile& ini, const Catalogue::KindDef& kind, const Catalogue::FieldDef& field,
            const QRect& rect, const QFont& font);

} // namespace LayoutSection
