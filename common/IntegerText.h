#pragma once

#include <QString>

// Integer text as the offsets are typed and stored: leading blanks, an optional sign, decimal
// digits and nothing after them, within 32 bits.
namespace IntegerText {

// The value; throws AppError "'<text>' is not a valid integer value" when the text is none.
int toInt(const QString& text);

// The error text for a text that is no integer.
QString notAnInteger(const QString& text);

} // namespace IntegerText
