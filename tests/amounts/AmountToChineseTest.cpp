/*
 * Tests AmountToChinese, which writes a double as the amount in capitals. The cases cover cheque
 * examples, rounding to whole fen with carry into yuan, zeros between and inside the four-digit
 * groups, the negative sign, and the empty result beyond sixteen digits or for non-numbers. Each
 * case compares the returned text with the expected UTF-8 words.
 */
#include "amounts/AmountToChinese.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Case {
    double amount;
    const char* words;
};

void expectWords(const std::initializer_list<Case>& cases) {
    for (const Case& c : cases) {
        // std::fixed shows the amount in plain decimals in a failure trace, e.g. 0.290000, not in
        // scientific notation.
        SCOPED_TRACE(testing::Message() << std::fixed << c.amount);
        EXPECT_EQ(AmountToChinese(c.amount).toStdString(), c.words);
    }
}

// 整 ends an amount with no fen; a zero between written digits is written once as 零.
TEST(AmountToChinese, WritesTheChequeExamples) {
    expectWords({
        {0, "零圆整"},
        {0.05, "伍分"},
        {0.5, "伍角整"},
        {1, "壹圆整"},
        {1.05, "壹圆零伍分"},
        {1.55, "壹圆伍角伍分"},
        {10, "壹拾圆整"},
        {10.05, "壹拾圆零伍分"},
        {101, "壹佰零壹圆整"},
        {1010, "壹仟零壹拾圆整"},
        {10000, "壹万圆整"},
        {100001, "壹拾万零壹圆整"},
        {60030.07, "陆万零叁拾圆零柒分"},
        {1234.56, "壹仟贰佰叁拾肆圆伍角陆分"},
        {10005000.3, "壹仟万伍仟圆叁角整"},
        {100010000, "壹亿零壹万圆整"},
        {100001000, "壹亿壹仟圆整"},
        {2000000000.01, "贰拾亿圆零壹分"},
        {123456789012.34, "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰圆叁角肆分"},
        {1e12, "壹万亿圆整"},
        {1.996, "贰圆整"},
    });
}

TEST(AmountToChinese, RoundsToWholeCentsAndCarriesIntoYuan) {
    // The boundaries are at half a fen: 0.004 drops, 0.005 rounds up, and 9999.995 carries through
    // every digit into the next group.
    expectWords({
        {0.004, "零圆整"},
        {0.005, "壹分"},
        // Just below 29 cents once multiplied by 100.
        {0.29, "贰角玖分"},
        {0.55, "伍角伍分"},
        {0.999, "壹圆整"},
        {9999.995, "壹万圆整"},
        {99999999.999, "壹亿圆整"},
    });
}

TEST(AmountToChinese, WritesZerosBetweenAndInsideGroups) {
    expectWords({
        {100000, "壹拾万圆整"},
        {10001, "壹万零壹圆整"},
        {1001, "壹仟零壹圆整"},
        {50, "伍拾圆整"},
        {200000000, "贰亿圆整"},
        {1000000000001, "壹万亿零壹圆整"},
        {1000100000000, "壹万零壹亿圆整"},
        {5100000000000, "伍万壹仟亿圆整"},
        {1e15, "壹仟万亿圆整"},
        {9999999999999998, "玖仟玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾捌圆整"},
    });
}

TEST(AmountToChinese, NegativeAmountsTakeTheSignUnlessTheyRoundToZero) {
    // A negative amount that rounds to zero fen, and negative zero, are written without 负.
    expectWords({
        {-5.25, "负伍圆贰角伍分"},
        {-0.05, "负伍分"},
        {-1e12, "负壹万亿圆整"},
        {-0.999, "负壹圆整"},
        {-0.004, "零圆整"},
        {-0.0, "零圆整"},
    });
}

// Four groups hold sixteen digits; anything larger would lose digits, so nothing is written.
TEST(AmountToChinese, GivesNothingBeyondSixteenDigitsOrForNonNumbers) {
    // Infinities and NaN give an empty result just as too large amounts do, while denorm_min
    // rounds to zero and is still written.
    constexpr double inf = std::numeric_limits<double>::infinity();
    expectWords({
        {1e16, ""},
        {-1e16, ""},
        {1e300, ""},
        {std::numeric_limits<double>::max(), ""},
        {inf, ""},
        {-inf, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    });
    // The smallest amounts round to zero.
    expectWords({{std::numeric_limits<double>::denorm_min(), "零圆整"}});
}

} // namespace
