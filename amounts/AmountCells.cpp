#include "amounts/AmountCells.h"

#include "amounts/AmountText.h"

#include <cmath>
#include <cstdint>

QStringList AmountCells(const QString& amount, int cells) {
    if (cells < 0)
        return {};
    if (amount.isEmpty())
        return QStringList(cells, QString());
    const std::optional<long double> parsed = AmountText::parse(amount);
    if (!parsed)
        return {};
    // The capitals are written from a double; the cells take the same value.
    const double value = static_cast<double>(*parsed);
    if (!std::isfinite(value))
        return {};
    const std::optional<std::int64_t> fen = AmountText::roundedFen(std::fabs(value));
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
