#pragma once

#include "common/AppError.h"

#include <QString>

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

// Writes the file `fileName` beside the executable with the offsets as they are typed, without
// validation, in one atomic write; throws AppError with the file-system error.
void write(const QString& fileName, const QString& x, const QString& y);

} // namespace OffsetFile
