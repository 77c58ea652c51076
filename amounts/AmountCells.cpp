#include "amounts/AmountCells.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// Reads the amount as the cheque entry reads its amount field, so that a text the cheque takes
// is taken here too and one it refuses is refused.
std::optional<long double> parseAmount(const QString& text) {
    const QString point = QLocale().decimalPoint();
    QString t = text.trimmed();
    // Only the locale's separator counts as the decimal point.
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

// The amount in capitals stops below 10^16 yuan; the cells stop there too.
constexpr double wholeLimit = 1e16;

// The magnitude in whole fen, rounded exactly as the amount in capitals rounds it, or nothing
// when it is too large.
std::optional<std::int64_t> roundedFen(double magnitude) {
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

} // namespace

QStringList AmountCells(const QString& amount, int cells) {
    if (cells < 0)
        return {};
    if (amount.isEmpty())
        return QStringList(cells, QString());
    const std::optional<long double> parsed = parseAmount(amount);
    if (!parsed)
        return {};
    // The capitals are written from a double; the cells take the same value.
    const double value = static_cast<double>(*parsed);
    if (!std::isfinite(value))
        return {};
    const std::optional<std::int64_t> fen = roundedFen(std::fabs(value));
    if (!fen || (value < 0 && *fen > 0))
        return {};

    // At least three digits: one of yuan, the jiao and the fen.
    const QString digits = QStringLiteral("%1").arg(*fen, 3, 10, QLatin1Char('0'));
    const qsizetype blank = cells - digits.size() - 1;
    if (blank < 0)
        return {};
    QStringList result(blank, QString());
    result << QStringLiteral("¥");
    for (QChar d : digits)
        result << QString(d);
    return result;
}
