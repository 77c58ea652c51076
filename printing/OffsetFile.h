#pragma once

#include "common/AppError.h"

#include <QString>

class KindForm;

// The offset file of a kind (config1.txt .. config4.txt beside the executable): the kind's print
// offsets in whole millimetres, "X=" horizontal and "Y=" vertical, GBK, lines ended by CR LF.
namespace OffsetFile {

struct Offsets {
    int x = 0;
    int y = 0;
};

// Reads the offsets from the file `fileName` beside the executable, creating it with zero
// offsets when it is missing. Every line is a name, "=" and a value; the first line named "X"
// and the first named "Y" count, names compared without regard to case. A missing entry or a
// value that is not a decimal integer (leading blanks and a sign allowed, nothing after the
// digits) throws AppError with the conversion error, as does a file that cannot be read or
// created. Reading stops at the first "X" and "Y" entries; a file larger than 64 KB is no offset
// file and gives the conversion error naming it.
Offsets read(const QString& fileName);

// The two lines the program writes.
QByteArray contents(const QString& x, const QString& y);

} // namespace OffsetFile

// Writes the kind's offset file from its two offset edits. An empty edit is first set to "0",
// which is a change of its own and writes the file once more before this write goes on. The
// texts are written as they are, without validation; a file that cannot be written throws
// AppError with the file-system error, and the edits keep their text.
void WriteOffsetFile(KindForm& form);

// Keeps the kind's offset file in step with its offset edits: every change of either text, typed
// or set by the program, runs WriteOffsetFile. A write that fails goes to `report`: it runs
// inside whatever changed the text (a template being loaded, the refill of an empty edit), which
// goes on. Called once per kind.
void attachOffsetFile(KindForm& form, ErrorReport report);
