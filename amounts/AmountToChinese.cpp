#include "amounts/AmountToChinese.h"

#include "amounts/AmountText.h"

#include <array>
#include <cmath>

namespace {

const QString digitChars = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QString zeroChar = QStringLiteral("零");
// Units of the thousands, hundreds and tens digit of a group; the ones digit has none.
const std::array<QString, 3> positionUnits = {QStringLiteral("仟"), QStringLiteral("佰"),
                                              QStringLiteral("拾")};
// Group 0 takes 万 and is followed by the 亿 of group 1, so such amounts read 万亿.
const std::array<QString, 4> groupUnits = {QStringLiteral("万"), QStringLiteral("亿"), QStringLiteral("万"),
                                           QStringLiteral("圆")};
constexpr int groupCount = 4;

QChar digit(int d) {
    return digitChars.at(d);
}

struct GroupText {
    QString text;
    bool startsWithZero = false;
};

// Zeros inside a group collapse into one 零 before the next non-zero digit; leading and
// trailing zeros write nothing.
GroupText groupText(int value) {
    GroupText group;
    if (value == 0)
        return group;
    const std::array<int, 4> digits = {value / 1000, value / 100 % 10, value / 10 % 10, value % 10};
    bool seenNonZero = false;
    bool zeroPending = false;
    for (int pos = 0; pos < 4; ++pos) {
        const int d = digits[pos];
        if (d != 0) {
            if (zeroPending)
                group.text += zeroChar;
            group.text += digit(d);
            if (pos < 3)
                group.text += positionUnits[pos];
            seenNonZero = true;
            zeroPending = false;
        } else if (pos == 0) {
            group.startsWithZero = true;
        } else if (seenNonZero) {
            zeroPending = true;
        }
    }
    return group;
}

struct FractionText {
    QString text;
    bool zeroBefore = false;
};

FractionText fractionText(int cents) {
    const int fen = cents % 10;
    const int jiao = cents / 10;
    const QString fenText = fen > 0 ? digit(fen) + QStringLiteral("分") : QString();
    FractionText fraction;
    if (jiao > 0) {
        fraction.text =
            digit(jiao) + (fenText.isEmpty() ? QStringLiteral("角整") : QStringLiteral("角") + fenText);
    } else {
        fraction.text = fenText;
        fraction.zeroBefore = fen > 0;
    }
    return fraction;
}

QString magnitudeText(double amount) {
    const std::optional<std::int64_t> fen = AmountText::roundedFen(amount);
    if (!fen)
        return {};
    const double whole = static_cast<double>(*fen / 100);
    const int cents = static_cast<int>(*fen % 100);

    // Below 10^16 every quotient stays far enough from the next whole number that the
    // truncation is exact, so each group lies between 0 and 9999.
    std::array<int, groupCount> groups = {};
    double rest = whole;
    for (int g = groupCount - 1; g >= 0 && rest > 0; --g) {
        const double higher = std::trunc(rest / 10000);
        groups[g] = static_cast<int>(rest - higher * 10000);
        rest = higher;
    }
    if (groups == std::array<int, groupCount>{} && cents == 0)
        return QStringLiteral("零圆整");

    QString result;
    bool somethingWritten = false;
    for (int g = 0; g < groupCount; ++g) {
        const GroupText group = groupText(groups[g]);
        if (!group.text.isEmpty()) {
            // A 零 between groups only when the later group itself starts with a zero digit.
            if (somethingWritten && group.startsWithZero)
                result += zeroChar;
            result += group.text + groupUnits[g];
            somethingWritten = true;
        } else if (somethingWritten && (g == 1 || g == 3)) {
            result += groupUnits[g];
        }
    }

    const FractionText fraction = fractionText(cents);
    if (fraction.text.isEmpty())
        return result + QStringLiteral("整");
    if (fraction.zeroBefore && somethingWritten)
        result += zeroChar;
    return result + fraction.text;
}

} // namespace

QString AmountToChinese(double amount) {
    if (!std::isfinite(amount))
        return {};
    const QString text = magnitudeText(std::fabs(amount));
    // An amount that rounds to zero has no sign.
    if (amount < 0 && !text.isEmpty() && text != QStringLiteral("零圆整"))
        return QStringLiteral("负") + text;
    return text;
}
