/*
 * Tests check that DateToChinese writes a valid QDate as Chinese capital numerals for year, month
 * and day, and that it gives an empty QString for a null date, an impossible day, and year -44.
 */
#include "amounts/DateToChinese.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    QDate date;
    const char* capitals;
};

TEST(DateToChinese, WritesTheBankCapitals) {
    // The table shows where 零 goes: before months 1, 2 and 10 and before days 1 to 10, 20 and 30,
    // but not before months 3 to 9, 11 or 12, or days such as 11 or 21.
    const Case cases[] = {
        {{2026, 1, 1}, "贰零贰陆年零壹月零壹日"},       {{2026, 2, 10}, "贰零贰陆年零贰月零壹拾日"},
        {{2026, 10, 20}, "贰零贰陆年零壹拾月零贰拾日"}, {{2026, 12, 31}, "贰零贰陆年壹拾贰月叁拾壹日"},
        {{2026, 11, 15}, "贰零贰陆年壹拾壹月壹拾伍日"}, {{2006, 3, 9}, "贰零零陆年叁月零玖日"},
        {{2010, 9, 30}, "贰零壹零年玖月零叁拾日"},      {{1999, 4, 21}, "壹玖玖玖年肆月贰拾壹日"},
        {{2024, 2, 29}, "贰零贰肆年零贰月贰拾玖日"},    {{2018, 7, 11}, "贰零壹捌年柒月壹拾壹日"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(DateToChinese(c.date).toStdString(), c.capitals);
    }
}

TEST(DateToChinese, GivesNothingForAnInvalidDate) {
    EXPECT_EQ(DateToChinese(QDate()), QString());
    EXPECT_EQ(DateToChinese(QDate(2026, 2, 30)), QString());
    EXPECT_EQ(DateToChinese(QDate(-44, 3, 15)), QString());
}

} // namespace
