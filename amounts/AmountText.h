#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// How an amount is read from what a clerk typed and rounded to whole fen: one rule for the
// cheque's entry, the capitals and the digit cells, so that they never disagree.
namespace AmountText {

// The capitals have sixteen places of yuan; the cells write no more.
constexpr double wholeLimit = 1e16;

// The amount a text holds: blanks around it ignored, an optional sign, the locale's decimal point
// only (a '.' where the locale writes ',' is not a number), an optional exponent. Nothing for any
// other text or a number too large to hold; a number too small to tell from zero is zero.
std::optional<long double> parse(const QString& text);

// A magnitude (not negative) in whole fen, half a fen rounded up; nothing at wholeLimit yuan or
// above.
std::optional<std::int64_t> roundedFen(double magnitude);

} // namespace AmountText
