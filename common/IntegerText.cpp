/*
 * Parses offset text strictly into a 32-bit int, and builds the error text thrown for anything
 * else.
 */
#include "common/IntegerText.h"

#include "common/AppError.h"

#include <limits>

namespace IntegerText {

QString notAnInteger(const QString& text) {
    return QStringLiteral("“%1”不是有效的整数").arg(text);
}

int toInt(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only blanks may lead; a tab is no blank and makes the value no integer.
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    // A text of only blanks, or a sign with no digits after it, is no integer.
    if (i == n)
        throw AppError(notAnInteger(text));
    qint64 value = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw AppError(notAnInteger(text));
        value = value * 10 + (c.unicode() - '0');
        // The magnitude may reach one past the int maximum so that -2147483648 passes; checking
        // after each digit also keeps a long run of digits from overflowing qint64.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            throw AppError(notAnInteger(text));
    }
    if (negative)
        value = -value;
    // This rejects +2147483648, which the digit check let through only for the negative case.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw AppError(notAnInteger(text));
    return int(value);
}

} // namespace IntegerText
