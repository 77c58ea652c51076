#include "amounts/AmountText.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdlib>

std::optional<long double> AmountText::parse(const QString& text) {
    const QString point = QLocale().decimalPoint();
    QString t = text.trimmed();
    // Only the locale's separator counts as the decimal point; a '.' in a locale that writes ','
    // is not a number, as a stray character would not be.
    if (point != QLatin1String(".")) {
        if (t.contains(QLatin1Char('.')))
            return std::nullopt;
        t.replace(point, QLatin1String("."));
    }
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    const QByteArray ascii = t.toLatin1();
    const char* begin = ascii.constData();
    if (*begin == '+')
        ++begin; // from_chars takes no plus sign
    long double value = 0;
    const auto [end, ec] = std::from_chars(begin, ascii.constData() + ascii.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too small to tell from zero is zero; too large for a number is no number at all.
        if (std::strtold(begin, nullptr) == 0.0L)
            return 0.0L;
        return std::nullopt;
    }
    if (ec != std::errc() || end != ascii.constData() + ascii.size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> AmountText::roundedFen(double magnitude) {
    double whole = std::trunc(magnitude);
    int cents = static_cast<int>(std::trunc((magnitude - whole) * 100 + 0.5));
    if (cents >= 100) {
        whole += 1;
        cents = 0;
    }
    if (whole >= wholeLimit)
        return std::nullopt;
    return static_cast<std::int64_t>(whole) * 100 + cents;
}
