/*
 * Reads the texts of AmountToChinese and AmountToEnglish back into a signed count of fen or cents,
 * held in __int128 so that amounts past 10^18 still fit when multiplied by 100. Digits and number
 * words build the current term; a scale word closes it through Terms, folding in every earlier
 * term below its limit, and the total adds the open term to the closed ones. Any character or word
 * a reader does not know gives nothing; the order of known words is not checked.
 */
#include "amounts/fuzz/WordsValue.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

namespace {

// Numbers are read as a list of terms: a unit word multiplies the current term together with
// every earlier term below its limit (万亿, "One Thousand Million", "One Million,Five Million").
class Terms {
public:
    // Number words and digits times their position add here; a unit then multiplies the whole sum.
    void add(__int128 v) { m_current += v; }
    void multiplyCurrent(__int128 m) { m_current *= m; }
    // Tracing 壹万亿: 万 pushes 1×10^4; 亿 finds 10^4 below its limit 10^8, folds it in and pushes
    // 10^12, which is 万亿.
    void unit(__int128 value, __int128 limit) {
        __int128 sum = m_current;
        while (!m_terms.empty() && m_terms.back() < limit) {
            sum += m_terms.back();
            m_terms.pop_back();
        }
        m_terms.push_back(sum * value);
        m_current = 0;
    }
    __int128 total() const {
        __int128 sum = m_current;
        for (__int128 t : m_terms)
            sum += t;
        return sum;
    }

private:
    std::vector<__int128> m_terms;
    __int128 m_current = 0;
};

// 10 to the power n as a 128-bit integer, usable in constant expressions.
constexpr __int128 e(int n) {
    __int128 v = 1;
    while (n-- > 0)
        v *= 10;
    return v;
}

} // namespace

// A digit waits in pending until 拾, 佰 or 仟 multiply it, or 万, 亿 or 圆 add it as a ones digit; 角 and
// 分 send it to the cents instead.
std::optional<__int128> WordsValue::chinese(const QString& text) {
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    Terms whole;
    __int128 cents = 0;
    int pending = 0;
    bool negative = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const qsizetype d = digits.indexOf(c);
        if (d > 0) {
            pending = int(d);
        } else if (d == 0) {
            // 零 stands for skipped digits only.
        } else if (c == u'拾' || c == u'佰' || c == u'仟') {
            whole.add(pending * (c == u'拾' ? 10 : c == u'佰' ? 100 : 1000));
            pending = 0;
        } else if (c == u'万' || c == u'亿') {
            whole.add(pending);
            pending = 0;
            const __int128 v = c == u'万' ? e(4) : e(8);
            whole.unit(v, v);
        } else if (c == u'圆') {
            whole.add(pending);
            pending = 0;
        } else if (c == u'角' || c == u'分') {
            cents += pending * (c == u'角' ? 10 : 1);
            pending = 0;
        } else if (c == u'整') {
        } else if (c == u'负' && i == 0) {
            negative = true;
        } else {
            return std::nullopt;
        }
    }
    // Whole yuan times 100 plus jiao and fen: 壹仟贰佰叁拾肆圆伍角陆分 gives 123456.
    const __int128 value = whole.total() * 100 + cents;
    return negative ? -value : value;
}

std::optional<__int128> WordsValue::english(int scale, const QString& text) {
    // One to Twenty map to 1 to 20 and Thirty to Ninety to 30 to 90; Twenty sits in the first
    // list, so it is not repeated among the tens.
    static const QHash<QString, int> numbers = [] {
        QHash<QString, int> h;
        const QStringList small = {"One",     "Two",       "Three",    "Four",     "Five",
                                   "Six",     "Seven",     "Eight",    "Nine",     "Ten",
                                   "Eleven",  "Twelve",    "Thirteen", "Fourteen", "Fifteen",
                                   "Sixteen", "Seventeen", "Eighteen", "Nineteen", "Twenty"};
        for (int i = 0; i < small.size(); ++i)
            h.insert(small[i], i + 1);
        const QStringList tens = {"Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
        for (int i = 0; i < tens.size(); ++i)
            h.insert(tens[i], 30 + 10 * i);
        return h;
    }();
    Terms whole;
    __int128 cents = 0;
    bool inCents = false;
    bool negative = false;
    // Spaces and commas both split words and empty parts are dropped, so "One Million,Five
    // Million" reads as four words; spacing itself is checked by the caller.
    const QStringList tokens = text.split(QRegularExpression(QStringLiteral("[ ,]")), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& t = tokens[i];
        if (numbers.contains(t)) {
            // After "and Cents" the number words add up: "Twenty Five" gives 25 cents.
            if (inCents)
                cents += numbers.value(t);
            else
                whole.add(numbers.value(t));
        } else if (inCents) {
            // Only number words may follow "and Cents"; scale words or "Hundred" there give
            // nothing.
            return std::nullopt;
        } else if (t == u"Hundred") {
            // "Two Hundred Thirty" multiplies the 2 by 100 and then adds 30.
            whole.multiplyCurrent(100);
        } else if (t == u"Thousand") {
            whole.unit(e(3), e(3));
        } else if (t == u"Million") {
            // At scale 0 a second "Million" multiplies the millions before it.
            whole.unit(e(6), scale == 0 ? e(12) : e(6));
        } else if (t == u"Milliard" && scale == 2) {
            whole.unit(e(9), e(9));
        } else if (t == u"Billion" && scale != 0) {
            const __int128 v = scale == 1 ? e(9) : e(12);
            whole.unit(v, v);
        } else if (t == u"Trillion" && scale == 1) {
            // With the limit 10^12 at scale 0, "One Million,Five Million" folds the first term
            // into the second and gives (10^6 + 5) × 10^6.
            whole.unit(e(12), e(12));
        } else if (t == u"and" && i + 1 < tokens.size() && tokens[i + 1] == u"Cents") {
            // The index skips "Cents" too, so that it is not read as an unknown word.
            inCents = true;
            ++i;
        } else if (t == u"Minus" && i == 0) {
            negative = true;
        } else if (t == u"zero" && tokens.size() == 1 + (negative ? 1 : 0)) {
        } else {
            // "zero" passes only as the whole text, perhaps after "Minus"; every other word gives
            // nothing.
            return std::nullopt;
        }
    }
    // Read whole and cents combine as in the Chinese reader: "One Thousand Two Hundred  Thirty
    // Four and Cents Fifty" gives 123450.
    const __int128 value = whole.total() * 100 + cents;
    return negative ? -value : value;
}
