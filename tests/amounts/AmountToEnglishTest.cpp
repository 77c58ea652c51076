/*
 * Tests check that AmountToEnglish turns a scale selector and a long double amount into English
 * cheque words, and that it reports bad input in a message box. The expectWords helper runs a
 * table of cases under one ScriptedPrompter and then requires that no message was recorded. The
 * scale only changes the words above a million: in these cases, 0 writes "Thousand Million" and
 * "Million Million", 1 writes "Billion" and "Trillion", and 2 writes "Milliard" and "Billion".
 * Amounts are rounded half up to cents. Rejected input gives an empty string and exactly one
 * warning box with the application title and an OK button.
 */
#include "amounts/AmountToEnglish.h"

#include "ScriptedPrompter.h"
#include "common/AppTitle.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One row of a table: the scale selector, the amount, and the exact words expected, compared byte
// for byte with spacing and commas included.
struct Case {
    int scale;
    long double amount;
    const char* words;
};

// Every accepted amount is written without any message box.
void expectWords(const std::initializer_list<Case>& cases) {
    // A single prompter spans the whole loop, so the check after the loop covers every case in the
    // table, not just the last one.
    ScriptedPrompter prompter;
    for (const Case& c : cases) {
        // std::fixed makes amounts such as 1e12 or 0.005 appear as plain decimals in a failure's
        // trace instead of in exponent form.
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", " << std::fixed << c.amount);
        EXPECT_EQ(AmountToEnglish(c.scale, c.amount).toStdString(), c.words);
    }
    // The texts are joined with '|' so that any unexpected message is shown in full when the
    // comparison with "" fails.
    EXPECT_EQ(prompter.texts().join(u'|').toStdString(), "");
}

TEST(AmountToEnglish, WritesTheChequeExamples) {
    expectWords({
        {1, 0, "zero"},
        {1, 0.5L, " and Cents Fifty"},
        {1, 0.05L, " and Cents Five"},
        {1, 1, "One"},
        {1, 2.11L, "Two and Cents Eleven"},
        {1, 15.75L, "Fifteen and Cents Seventy Five"},
        {1, 21, "Twenty One"},
        {1, 100, "One Hundred"},
        {1, 105, "One Hundred  Five"},
        {1, 123, "One Hundred  Twenty Three"},
        {1, 1000, "One Thousand"},
        {1, 1005, "One Thousand  Five"},
        {1, 1050, "One Thousand  Fifty"},
        {1, 1500, "One Thousand  Five Hundred"},
        {1, 1234, "One Thousand Two Hundred  Thirty Four"},
        {1, 1234.5L, "One Thousand Two Hundred  Thirty Four and Cents Fifty"},
        {1, 12345, "Twelve Thousand Three Hundred  Forty Five"},
        {1, 100000, "One Hundred Thousand"},
        {1, 1000005, "One Million,Five"},
        {1, 1001000, "One Million,One Thousand"},
        {1, 1234567, "One Million,Two Hundred  Thirty Four Thousand Five Hundred  Sixty Seven"},
        {1, 1000000000.5L, "One Billion and Cents Fifty"},
        {1, 1234567890,
         "One Billion,Two Hundred  Thirty Four Million,Five Hundred  Sixty Seven Thousand Eight Hundred  "
         "Ninety"},
        {0, 1234567890,
         "One Thousand Two Hundred  Thirty Four Million,Five Hundred  Sixty Seven Thousand Eight Hundred  "
         "Ninety"},
        {2, 1000000001, "One Milliard,One"},
        {1, -5.25L, "Minus Five and Cents Twenty Five"},
    });
}

// The same amount is written three ways: 10^12 is "Million Million" at scale 0, "Trillion" at 1
// and "Billion" at 2.
TEST(AmountToEnglish, ChoosesTheWordsAboveAMillionByScale) {
    expectWords({
        {0, 1e12L, "One Million Million"},
        {1, 1e12L, "One Trillion"},
        {2, 1e12L, "One Billion"},
        {0, 1e15L, "One Thousand Million Million"},
        {1, 1e15L, "One Thousand Trillion"},
        {2, 1e15L, "One Thousand Billion"},
        {0, 1e9L, "One Thousand Million"},
        {2, 1e9L, "One Milliard"},
        // The remainder after the highest scale word keeps the scale.
        {2, 1001000000000L, "One Billion,One Milliard"},
        {1, 1234567890123L,
         "One Trillion,Two Hundred  Thirty Four Billion,Five Hundred  Sixty Seven Million,Eight Hundred  "
         "Ninety Thousand One Hundred  Twenty Three"},
        {0, 1000005000000L, "One Million,Five Million"},
        // Below a billion the scales agree.
        {0, 999999999,
         "Nine Hundred  Ninety Nine Million,Nine Hundred  Ninety Nine Thousand Nine Hundred  Ninety Nine"},
        {2, 999999999,
         "Nine Hundred  Ninety Nine Million,Nine Hundred  Ninety Nine Thousand Nine Hundred  Ninety Nine"},
    });
}

// The cases show cent rounding: 2.999 becomes 3.00, so no cents are written; 0.0049 stays zero
// while 0.005 becomes one cent; 2.675 gives 68 cents. The 15-digit amount ending in .995 carries
// up to 10^15. The amount -0.001 rounds to zero cents but keeps "Minus", while -0.0 gives plain
// "zero".
TEST(AmountToEnglish, RoundsHalfUpToCentsAndDropsTrailingZeros) {
    expectWords({
        {1, 7.00L, "Seven"},
        {1, 3.10L, "Three and Cents Ten"},
        {1, 3.01L, "Three and Cents One"},
        {1, 3.15L, "Three and Cents Fifteen"},
        {1, 2.999L, "Three"},
        {1, 0.0049L, "zero"},
        {1, 0.005L, " and Cents One"},
        // Half a cent rounds up even when it is exact in binary.
        {1, 0.125L, " and Cents Thirteen"},
        {1, 2.675L, "Two and Cents Sixty Eight"},
        {1, 999999999999999.995L, "One Thousand Trillion"},
        {1, -0.001L, "Minus zero"},
        {1, -0.0L, "zero"},
        {1, std::numeric_limits<long double>::denorm_min(), "zero"},
    });
}

// The largest accepted magnitude has eighteen nines; 10^18 itself is refused in the next test.
TEST(AmountToEnglish, AcceptsEighteenIntegerDigits) {
    expectWords({
        {1, 999999999999999999.0L,
         "Nine Hundred  Ninety Nine Thousand Nine Hundred  Ninety Nine Trillion,Nine Hundred  Ninety Nine "
         "Billion,Nine Hundred  Ninety Nine Million,Nine Hundred  Ninety Nine Thousand Nine Hundred  Ninety "
         "Nine"},
        {0, 100000000000000001.0L, "One Hundred Thousand Million Million,One"},
        {1, -123456789012345678.0L,
         "Minus One Hundred  Twenty Three Thousand Four Hundred  Fifty Six Trillion,Seven Hundred  Eighty "
         "Nine Billion,Twelve Million,Three Hundred  Forty Five Thousand Six Hundred  Seventy Eight"},
    });
}

// Each case gets its own prompter, so exactly one message can be counted per rejected input: the
// scale message for -1 and 3, the float message for NaN and both infinities, and the precision
// message for magnitudes that reach 10^18, either directly or after rounding.
TEST(AmountToEnglish, ReportsBadInputInAMessageBoxAndGivesNothing) {
    constexpr long double inf = std::numeric_limits<long double>::infinity();
    const struct {
        int scale;
        long double amount;
        const char* message;
    } cases[] = {
        {-1, 1, "类型参数错误"},
        {3, 1, "类型参数错误"},
        {1, std::numeric_limits<long double>::quiet_NaN(), "非法浮点数"},
        {1, inf, "非法浮点数"},
        {1, -inf, "非法浮点数"},
        {1, 1e18L, "输入数字超出精度，不能转换！"},
        {1, -1e18L, "输入数字超出精度，不能转换！"},
        // Rounds to 10^18 at two decimals.
        {1, 999999999999999999.99L, "输入数字超出精度，不能转换！"},
        {0, std::numeric_limits<long double>::max(), "输入数字超出精度，不能转换！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", " << c.amount);
        ScriptedPrompter prompter;
        EXPECT_EQ(AmountToEnglish(c.scale, c.amount).toStdString(), "");
        // ASSERT rather than EXPECT, so front() is never called on an empty list.
        ASSERT_EQ(prompter.messages.size(), 1);
        const Prompter::Message& m = prompter.messages.front();
        EXPECT_EQ(m.text.toStdString(), c.message);
        EXPECT_EQ(m.caption, AppTitle::application());
        EXPECT_EQ(m.icon, Prompter::Icon::Warning);
        EXPECT_EQ(m.buttons, Prompter::Buttons::Ok);
    }
}

} // namespace
