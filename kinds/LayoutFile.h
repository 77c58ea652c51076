#pragma once

#include "catalogue/Catalogue.h"
#include "page/LayoutSection.h"

#include <QPoint>
#include <QString>
#include <optional>

class IniFile;
class KindForm;

// The layout file of a template: Kdini/<template name>.ini beside the executable, one section per
// field control (left, top, and for edits and memos the font's name and size in points). An edit
// or memo the user resized has its width and height as two more keys of its section, after the
// others; a reader that does not know them skips them, and one without them shows the control at
// its built-in size.
namespace LayoutFile {

// The smallest side a resize leaves a control with, so that it can still be found and pressed,
// and the largest side a file may give it (no canvas comes near).
constexpr int kMinSide = LayoutSection::kMinSide;
constexpr int kMaxSide = LayoutSection::kMaxSide;

// Applies the file of the kind's current template name (the text of its template-name edit) to
// its field controls. A missing file, section or key, or a value that is not an integer, gives
// the key's default (a width or height outside kMinSide..kMaxSide: the built-in one); nothing is
// reported. Creates the layout folder when it is missing.
void LoadLayout(KindForm& form);

// Writes the position and font of every field control into the file, and the size of an edit or
// memo whose size is not its built-in one (or whose section has a size already), in one atomic
// write that keeps every other section, key and comment of the file. Throws AppError naming the
// file.
void SaveLayout(KindForm& form);

// The layout file of the kind's current template name.
QString filePath(const KindForm& form);
QString filePath(const QString& templateName);
// Kdini beside the executable.
QString folder();

// Writes one section in the order left, top, name, size (name and size only for edits and
// memos; no size when `pointSize` is empty, which keeps the file's). Shared by SaveLayout and the
// program that writes the initial layout files.
void writeSection(IniFile& ini, const QString& section, Catalogue::ControlKind kind, QPoint pos,
                  const QString& fontName, std::optional<int> pointSize);

// The layout file a new installation starts with for `kind`: every field control at its built-in
// position with its built-in font ("宋体", 13 pixels = 10 points for the cheque edits, 15 pixels
// = 11 points for the others). Writes nothing when the file is there already (it may hold the
// user's layout); true when it wrote. Throws AppError naming the file when it cannot be written.
bool writeBuiltinLayout(const Catalogue::KindDef& kind);

} // namespace LayoutFile
