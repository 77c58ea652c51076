#include "amounts/DateToChinese.h"

namespace {

const QString digitChars = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QString zeroChar = QStringLiteral("零");
const QString tenChar = QStringLiteral("拾");

// 1 to 31 in capitals: 壹, 壹拾, 壹拾壹, 贰拾, 贰拾壹.
QString numberText(int n) {
    QString text;
    if (n >= 10)
        text += digitChars.at(n / 10) + tenChar;
    if (n % 10 != 0)
        text += digitChars.at(n % 10);
    return text;
}

} // namespace

QString DateToChinese(const QDate& date) {
    if (!date.isValid() || date.year() < 1)
        return {};
    QString text;
    for (QChar c : QString::number(date.year()))
        text += digitChars.at(c.digitValue());
    text += QStringLiteral("年");
    // A 零 in front of the numbers that could otherwise be lengthened by a digit in front or
    // behind: 壹月 could become 壹拾壹月, 壹拾日 could become 壹拾壹日.
    const int month = date.month();
    if (month <= 2 || month == 10)
        text += zeroChar;
    text += numberText(month) + QStringLiteral("月");
    const int day = date.day();
    if (day <= 10 || day % 10 == 0)
        text += zeroChar;
    return text + numberText(day) + QStringLiteral("日");
}
