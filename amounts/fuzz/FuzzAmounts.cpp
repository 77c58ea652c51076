// Feeds arbitrary doubles and long doubles to both routines: raw bit patterns (NaN, infinities,
// denormals and the x87 encodings no arithmetic produces), values a few steps around every
// group boundary, and decimal amounts. Every result must be empty or read back to the amount.
#include "amounts/AmountToChinese.h"
#include "amounts/AmountToEnglish.h"
#include "amounts/fuzz/WordsValue.h"
#include "common/Prompter.h"

#include <QStringList>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

namespace {

// Records the text of every message instead of showing it and always answers Ok, so that
// checkEnglish can count the messages a call raised and compare them with the expected cause; the
// three choosers return nothing.
class RecordingPrompter : public Prompter {
public:
    Answer ask(const Message& m) override {
        texts << m.text;
        return Answer::Ok;
    }
    std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }
    QString choosePicture() override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    QStringList texts;
};

// Prints the amount with 21 significant digits, enough to show a long double exactly, and then
// aborts, so the fuzzer stops on the failing input.
[[noreturn]] void fail(const char* what, const QString& text, long double amount) {
    std::fprintf(stderr, "%s: amount %.21Lg gave \"%s\"\n", what, amount, text.toUtf8().constData());
    std::abort();
}

void check(bool ok, const char* what, const QString& text, long double amount) {
    if (!ok)
        fail(what, text, amount);
}

// Boundaries worth stepping around: half a fen, the 9999 and 99999999 group limits, each power of
// ten up to past the 10^16-yuan limit of the capitals and the 10^18 limit of the words, the powers
// of two where a double stops holding every fen or every integer, and the extremes of both types.
const long double anchors[] = {0,
                               0.005L,
                               0.01L,
                               0.29L,
                               0.5L,
                               0.995L,
                               0.999L,
                               1,
                               9999.995L,
                               99999999.995L,
                               1e1L,
                               1e2L,
                               1e3L,
                               1e4L,
                               1e5L,
                               1e6L,
                               1e7L,
                               1e8L,
                               1e9L,
                               1e10L,
                               1e11L,
                               1e12L,
                               1e13L,
                               1e14L,
                               1e15L,
                               1e16L,
                               1e17L,
                               1e18L,
                               1e19L,
                               1e20L,
                               999999999999999999.995L,
                               4503599627370496.0L /* 2^52 */,
                               9007199254740992.0L /* 2^53 */,
                               9223372036854775808.0L /* 2^63 */,
                               18446744073709551616.0L /* 2^64 */,
                               DBL_MAX,
                               LDBL_MAX,
                               DBL_MIN,
                               LDBL_MIN,
                               DBL_TRUE_MIN,
                               LDBL_TRUE_MIN};

// Copies what the input still holds; an exhausted input leaves zero bytes.
void copyBytes(unsigned char* to, const std::vector<unsigned char>& from) {
    // The buffer was zeroed before, so whatever ConsumeBytes did not supply stays zero; the empty
    // case skips memcpy rather than copying from an empty vector's data.
    if (!from.empty())
        std::memcpy(to, from.data(), from.size());
}

struct Input {
    int scale;
    double chinese;
    long double english;
};

// Scale draws 0 to 7: values 0 to 5 give 0, 1 and 2 twice each, 6 gives -1 and 7 gives 3, so a bad
// scale is tried in one draw out of four.
Input decode(FuzzedDataProvider& in) {
    Input input;
    const int s = in.ConsumeIntegralInRange(0, 7);
    input.scale = s < 6 ? s % 3 : (s == 6 ? -1 : 3);
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: { // raw bits of both types
        unsigned char bytes[sizeof(long double)] = {};
        const auto d = in.ConsumeBytes<unsigned char>(sizeof(double));
        copyBytes(bytes, d);
        std::memcpy(&input.chinese, bytes, sizeof(double));
        std::memset(bytes, 0, sizeof bytes);
        // Ten bytes cover the value bits of the x87 80-bit format, including encodings no
        // arithmetic produces; any padding bytes beyond them stay zero.
        const auto l = in.ConsumeBytes<unsigned char>(10);
        copyBytes(bytes, l);
        std::memcpy(&input.english, bytes, sizeof(long double));
        break;
    }
    case 1: { // a few steps around a boundary
        const long double a = anchors[in.ConsumeIntegralInRange<size_t>(0, std::size(anchors) - 1)];
        const bool negative = in.ConsumeBool();
        const int steps = in.ConsumeIntegralInRange(-64, 64);
        double d = double(negative ? -a : a);
        long double l = negative ? -a : a;
        // The double and the long double each step to their own neighbours, so after 3 steps from
        // 1e16 the two inputs differ by very different amounts.
        for (int i = 0; i < std::abs(steps); ++i) {
            d = std::nextafter(d, steps > 0 ? HUGE_VAL : -HUGE_VAL);
            l = std::nextafterl(l, steps > 0 ? HUGE_VALL : -HUGE_VALL);
        }
        input.chinese = d;
        input.english = l;
        break;
    }
    case 2: { // a decimal amount with up to twenty integer digits and thousandths
        // The remainder of n by 10^digits keeps at most that many integer digits, and the
        // thousandths force rounding to cents: digits 3, n 123456 and a draw of 789 give 456.789;
        // digits 0 makes the divisor 1 and leaves only the thousandths.
        const int digits = in.ConsumeIntegralInRange(0, 20);
        const unsigned long long n = in.ConsumeIntegral<unsigned long long>();
        long double whole = 1;
        for (int i = 0; i < digits; ++i)
            whole *= 10;
        const long double value =
            std::fmod((long double)n, whole) + in.ConsumeIntegralInRange(0, 999) / 1000.0L;
        input.english = in.ConsumeBool() ? -value : value;
        input.chinese = double(input.english);
        break;
    }
    default: { // one double for both
        const auto d = in.ConsumeBytes<unsigned char>(sizeof(double));
        unsigned char bytes[sizeof(double)] = {};
        copyBytes(bytes, d);
        std::memcpy(&input.chinese, bytes, sizeof(double));
        input.english = input.chinese;
        break;
    }
    }
    return input;
}

// The amount in fen is exact in a long double: a double has 53 significant bits and multiplying by
// 100 adds at most 7, within the 64 of the x87 format; 1e18 fen is the 10^16-yuan limit.
void checkChinese(double amount) {
    const QString text = AmountToChinese(amount);
    const long double magnitude = std::fabs((long double)amount) * 100; // exact: 53 + 7 bits
    if (!std::isfinite(amount) || magnitude >= 1e18L) {
        check(text.isEmpty(), "Chinese beyond sixteen digits", text, amount);
        return;
    }
    if (text.isEmpty()) {
        // Only an amount that rounds up to 10^16 yuan may give nothing.
        check(magnitude >= 1e18L - 100, "Chinese empty", text, amount);
        return;
    }
    check(text.endsWith(u'整') || text.endsWith(u'分'), "Chinese close", text, amount);
    check(!text.contains(QStringLiteral("零零")), "Chinese double zero", text, amount);
    const auto value = WordsValue::chinese(text);
    check(value.has_value(), "Chinese characters", text, amount);
    // The text carries 负 exactly when the amount is negative and does not round to 零圆整; -0.004
    // thus gives 零圆整 with no sign.
    check((*value < 0) == (amount < 0 && text != QStringLiteral("零圆整")), "Chinese sign", text, amount);
    const long double cents = (long double)(*value < 0 ? -*value : *value);
    // Rounding to whole fen moves the value by at most half a fen; the 1e-9 allows for the inexact
    // sum in the long double.
    check(std::fabs(cents - magnitude) <= 0.5L + 1e-9L, "Chinese value", text, amount);
}

// The recorded messages are cleared first, so only those raised by this call are counted; an empty
// result must come with exactly one message, and its text must name the first cause in the order
// the routine tests them: scale, then not-a-number, then size.
void checkEnglish(int scale, long double amount, RecordingPrompter& prompter) {
    prompter.texts.clear();
    const QString text = AmountToEnglish(scale, amount);
    if (text.isEmpty()) {
        check(prompter.texts.size() == 1, "English empty without a message", text, amount);
        const QString& m = prompter.texts.front();
        if (scale < 0 || scale > 2)
            check(m == QStringLiteral("类型参数错误"), "English scale message", m, amount);
        else if (!std::isfinite(amount))
            check(m == QStringLiteral("非法浮点数"), "English not-a-number message", m, amount);
        else // the eighteen significant digits may already round up to 10^18
            check(m == QStringLiteral("输入数字超出精度，不能转换！") && std::fabs(amount) >= 1e18L - 0.5L,
                  "English too-large message", m, amount);
        return;
    }
    // A text that is not empty must come with no message, from a valid scale and a finite amount
    // below 10^18.
    check(prompter.texts.isEmpty() && scale >= 0 && scale <= 2 && std::isfinite(amount) &&
              std::fabs(amount) < 1e18L,
          "English accepted", text, amount);
    // Two spaces are allowed before a hundreds or small remainder, but never three, no blank on
    // either side of a comma and none at the end.
    check(!text.contains(QStringLiteral("   ")) && !text.contains(QStringLiteral(" ,")) &&
              !text.contains(QStringLiteral(", ")) && !text.endsWith(u' '),
          "English spacing", text, amount);
    const auto value = WordsValue::english(scale, text);
    check(value.has_value(), "English words", text, amount);
    check(text.startsWith(QStringLiteral("Minus ")) == (amount < 0), "English sign", text, amount);
    const long double cents = (long double)(*value < 0 ? -*value : *value);
    // The words keep 18 significant digits, so beside half a cent the value may be off by half a
    // unit of the eighteenth digit, 5e-18 of the amount in cents; the 1e-12 absorbs long double
    // error.
    const long double exact = std::fabs(amount) * 100;
    // Half a cent, and half a unit of the eighteenth significant digit.
    check(std::fabs(cents - exact) <= 0.5L + exact * 5e-18L + 1e-12L, "English value", text, amount);
}

} // namespace

// The prompter is static and is installed on every run, so every message from AmountToEnglish is
// recorded; each input runs one Chinese and one English check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RecordingPrompter prompter;
    Prompter::setCurrent(&prompter);
    FuzzedDataProvider in(data, size);
    const Input input = decode(in);
    checkChinese(input.chinese);
    checkEnglish(input.scale, input.english, prompter);
    return 0;
}
