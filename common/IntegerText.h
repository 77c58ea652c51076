#pragma once

#include <QString>

// Integer text as the offsets are typed and stored: leading blanks, an optional sign, decimal
// digits and nothing after them, within 32 bits.
namespace IntegerText {

// The value; throws AppError "“<text>”不是有效的整数" when the text is none.
int toInt(const QString& text);

// The error text for a text that is no integer.
QString notAnInteger(const QString& text);

} // namespace IntegerText
