#pragma once

#include <QString>
#include <QStringList>

// The amount spread over the printed cells of a bill, one digit per cell, left to right, the
// last cell holding the fen: "1234.56" in 8 cells gives "", "¥", "1", "2", "3", "4", "5", "6".
// The yuan part has at least one digit ("0.05" gives ..., "¥", "0", "0", "5") and the cells
// left of "¥" stay empty. The amount is the text as the user typed it: a decimal number with
// the locale's decimal point, leading and trailing blanks ignored, as the cheque's amount is
// read; it is rounded to whole fen as the amount in capitals is, and an amount that rounds to
// zero has no sign. The empty text gives `cells` empty cells.
//
// The result is an empty list, so that the caller refuses to print and says why, when the
// text is not a number, the amount is negative, infinite or too large to be written in
// capitals, or its digits and "¥" need more cells than there are: a digit is never cut.
QStringList AmountCells(const QString& amount, int cells);
