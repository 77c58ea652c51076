#pragma once

#include <QString>

// The amount written in English words for the words line of a cheque, in title case:
// 1234.5 gives "One Thousand Two Hundred  Thirty Four and Cents Fifty". The scale chooses the
// words above a million: 0 thousands of millions and millions of millions, 1 billion and
// trillion, 2 milliard and billion. A bad scale, an amount that is not a number and an amount
// of 10^18 or more are reported in a message box; the result is then the empty text.
QString AmountToEnglish(int scale, long double amount);
