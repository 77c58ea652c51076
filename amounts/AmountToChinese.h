#pragma once

#include <QString>

// The amount in yuan written in the capital numerals of a cheque: 1234.56 gives
// 壹仟贰佰叁拾肆圆伍角陆分. A negative amount is preceded by "负". Amounts of 10^16 yuan or
// more (after rounding to whole cents), not-a-number and infinities give the empty text,
// so that no digit is ever silently dropped.
QString AmountToChinese(double amount);
