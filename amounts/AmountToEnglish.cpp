#include "amounts/AmountToEnglish.h"

#include "common/AppTitle.h"
#include "common/Prompter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// The value rounded to two decimals, as a text like "1234.50". The value is first written with
// 18 significant digits and then rounded half up on those decimal digits, so that 2.999 gives
// 3.00 and a value stored just below 1.005 still gives 1.01. Values whose integer part needs
// more than 18 digits come out in exponent notation; an empty text means the value is not a
// number.
QString formatTwoDecimals(long double value) {
    constexpr int significant = 18;
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0.00");

    // Locale-independent, unlike printf, whose decimal point follows the user's locale.
    std::array<char, 64> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                         std::chars_format::scientific, significant - 1);
    if (ec != std::errc())
        return {};
    const std::string text(buf.data(), end);
    const auto e = text.find('e');
    if (e == std::string::npos)
        return {};
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits += text[i];
    }
    int exponent = 0;
    const char* expBegin = text.data() + e + 1;
    if (*expBegin == '+')
        ++expBegin;
    if (digits.size() != significant ||
        std::from_chars(expBegin, text.data() + text.size(), exponent).ec != std::errc())
        return {};

    const int intDigits = exponent + 1;
    if (intDigits > significant)
        return QString::fromLatin1(digits.substr(0, 1) + "." + digits.substr(1) + "E+" +
                                   std::to_string(exponent));

    // Every position from the highest integer digit (at least the ones) down to the thousandths.
    const int top = std::max(exponent, 0);
    std::string fixed;
    for (int power = top; power >= -3; --power) {
        const int index = exponent - power;
        fixed += index >= 0 && index < significant ? digits[index] : '0';
    }
    const bool roundUp = fixed.back() >= '5';
    fixed.pop_back();
    if (roundUp) {
        int i = static_cast<int>(fixed.size()) - 1;
        while (i >= 0 && fixed[i] == '9')
            fixed[i--] = '0';
        if (i >= 0)
            ++fixed[i];
        else
            fixed.insert(fixed.begin(), '1');
    }
    const std::size_t wholeLength = fixed.size() - 2;
    if (wholeLength > significant) // a carry into a nineteenth digit: 10^18
        return QString::fromLatin1("1." + std::string(significant - 1, '0') + "E+" +
                                   std::to_string(significant));
    return QString::fromLatin1(fixed.substr(0, wholeLength) + "." + fixed.substr(wholeLength));
}

QString word(int n) {
    static const std::array<const char*, 21> small = {
        "",         "One",     "Two",     "Three",     "Four",     "Five",     "Six",
        "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",   "Thirteen",
        "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen", "Twenty"};
    static const std::array<const char*, 10> tens = {"",      "",      "Twenty",  "Thirty", "Forty",
                                                     "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
    return QString::fromLatin1(n <= 20 ? small[n] : tens[n / 10]);
}

int digitAt(QStringView digits, qsizetype i) {
    return digits[i].unicode() - '0';
}

// A group of digits taken by its numeric value: leading zeros vanish.
QStringView numeric(QStringView digits) {
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    return digits;
}

QString words(int scale, QStringView digits);

// The prefix P before a scale word, and the remainder T after it when T is not zero.
QString splitWords(QStringView digits, qsizetype tailLength, const char* scaleWord, int tailScale) {
    const QStringView prefix = digits.first(digits.size() - tailLength);
    const QStringView tail = digits.last(tailLength);
    QString text = words(0, numeric(prefix)) + QLatin1String(scaleWord);
    if (numeric(tail) != u"0")
        text += QLatin1Char(',') + words(tailScale, numeric(tail));
    return text;
}

// The words of a whole number given as digits without leading zeros. Groups of digits are
// written by the same routine, always at scale 0 for the prefix.
QString words(int scale, QStringView digits) {
    const qsizetype length = digits.size();
    if (length <= 3) {
        const int n = digits.toInt();
        if (n == 0)
            return QStringLiteral("zero");
        if (n <= 20)
            return word(n);
        if (n <= 99)
            return digits[1] == u'0' ? word(n)
                                     : word(10 * digitAt(digits, 0)) + u' ' + word(digitAt(digits, 1));
        if (digits.last(2) == u"00")
            return word(digitAt(digits, 0)) + QLatin1String(" Hundred");
        return word(digitAt(digits, 0)) + QLatin1String(" Hundred  ") + words(0, numeric(digits.last(2)));
    }
    if (length <= 6) {
        const QStringView tail = digits.last(3);
        const QString prefix = words(0, numeric(digits.first(length - 3)));
        if (tail == u"000")
            return prefix + QLatin1String(" Thousand");
        // Two spaces before a remainder below one hundred or of whole hundreds.
        if (tail.front() == u'0' || tail.endsWith(u"00"))
            return prefix + QLatin1String(" Thousand  ") + words(0, numeric(tail));
        return prefix + QLatin1String(" Thousand ") + words(0, numeric(tail));
    }
    if (length <= 9 || scale == 0)
        return splitWords(digits, 6, " Million", 0);
    if (length <= 12)
        return scale == 1 ? splitWords(digits, 9, " Billion", 1) : splitWords(digits, 9, " Milliard", 2);
    return scale == 1 ? splitWords(digits, 12, " Trillion", 1) : splitWords(digits, 12, " Billion", 2);
}

QString failed(const QString& message) {
    Prompter::current().ask(
        {AppTitle::application(), message, Prompter::Icon::Warning, Prompter::Buttons::Ok});
    return {};
}

} // namespace

QString AmountToEnglish(int scale, long double amount) {
    if (scale < 0 || scale > 2)
        return failed(QStringLiteral("类型参数错误"));
    QString sign;
    if (amount < 0) {
        sign = QStringLiteral("Minus ");
        amount = -amount;
    }
    const QString fixed = formatTwoDecimals(amount);
    if (fixed.isEmpty())
        return failed(QStringLiteral("非法浮点数"));
    if (fixed.contains(u'e', Qt::CaseInsensitive))
        return failed(QStringLiteral("输入数字超出精度，不能转换！"));

    const qsizetype point = fixed.indexOf(u'.');
    const QStringView whole = numeric(QStringView(fixed).first(point));
    QStringView cents = QStringView(fixed).mid(point + 1);
    while (!cents.isEmpty() && cents.back() == u'0')
        cents.chop(1);

    QString text = words(scale, whole);
    if (!cents.isEmpty()) {
        if (text == u"zero")
            text = QStringLiteral(" and Cents");
        else
            text += QLatin1String(" and Cents");
        if (cents.size() == 1) {
            text += u' ' + word(10 * digitAt(cents, 0));
        } else {
            const int c = cents.toInt();
            text += c < 20 ? u' ' + word(c)
                           : u' ' + word(10 * digitAt(cents, 0)) + u' ' + word(digitAt(cents, 1));
        }
    }
    return sign + text;
}
