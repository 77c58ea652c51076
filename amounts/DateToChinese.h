#pragma once

#include <QDate>
#include <QString>

// The date written in the capitals a bank takes on its bills, so that no digit can be added
// later: 2026-01-10 gives 贰零贰陆年零壹月零壹拾日. The year is written digit by digit; a month
// of 1, 2 or 10 and a day of 1 to 10, 20 or 30 take a leading 零. An invalid date and a year
// before 1 give the empty text.
QString DateToChinese(const QDate& date);
