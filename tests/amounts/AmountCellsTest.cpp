/*
 * Tests AmountCells, which the cases show splitting an amount into a fixed number of cells: ¥
 * before the first digit, one digit per cell, the last two being jiao and fen, and empty cells on
 * the left. A refused amount gives no cells at all, shown as an empty string, while an empty
 * amount gives empty cells. DefaultLocale sets Qt's default locale for one test and restores it
 * afterwards, and expectCells traces each case.
 */
#include "amounts/AmountCells.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The cells as one line, an empty cell shown as "_": "_ ¥ 0 0 5".
std::string shown(const QStringList& cells) {
    QStringList shownCells;
    for (const QString& cell : cells)
        shownCells << (cell.isEmpty() ? QStringLiteral("_") : cell);
    return shownCells.join(QLatin1Char(' ')).toStdString();
}

class DefaultLocale {
public:
    // m_saved is built before this body runs, so it holds the default locale that was in force
    // before the change.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

struct Case {
    const char* amount;
    int cells;
    const char* expected; // "" when refused
};

void expectCells(const std::initializer_list<Case>& cases) {
    for (const Case& c : cases) {
        // The trace names the amount and the cell count, so a failing case in a list can be found.
        SCOPED_TRACE(testing::Message() << '"' << c.amount << "\" in " << c.cells << " cells");
        EXPECT_EQ(shown(AmountCells(QString::fromUtf8(c.amount), c.cells)), c.expected);
    }
}

// Example: 1234.56 needs ¥ plus six digits, exactly 7 cells, so in 7 cells nothing is left empty;
// in 6 cells it is refused below.
TEST(AmountCells, PutsOneDigitPerCellWithTheYuanSignBeforeTheFirst) {
    const DefaultLocale c(QLocale::c());
    expectCells({
        {"0.05", 12, "_ _ _ _ _ _ _ _ ¥ 0 0 5"},
        {"7", 12, "_ _ _ _ _ _ _ _ ¥ 7 0 0"},
        {"1234.56", 12, "_ _ _ _ _ ¥ 1 2 3 4 5 6"},
        {"1234.56", 7, "¥ 1 2 3 4 5 6"},
        {"100000000", 12, "¥ 1 0 0 0 0 0 0 0 0 0 0"},
        {"0", 4, "¥ 0 0 0"},
        {"10.5", 6, "_ ¥ 1 0 5 0"},
        {" +7 ", 5, "_ ¥ 7 0 0"},
        {"1E3", 7, "¥ 1 0 0 0 0 0"},
        {"9999999999999998", 20, "_ ¥ 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 8 0 0"},
        {"", 3, "_ _ _"},
    });
}

// The same rounding as the amount in capitals: 0.005 is 壹分, 0.29 贰角玖分, 9999.995 壹万圆整.
TEST(AmountCells, RoundsToWholeFenAsTheCapitalsDo) {
    const DefaultLocale c(QLocale::c());
    expectCells({
        {"0.005", 5, "_ ¥ 0 0 1"},
        {"0.004", 5, "_ ¥ 0 0 0"},
        {"0.29", 5, "_ ¥ 0 2 9"},
        {"0.999", 5, "_ ¥ 1 0 0"},
        {"9999.995", 9, "_ ¥ 1 0 0 0 0 0 0"},
        {"-0.004", 5, "_ ¥ 0 0 0"},
    });
}

TEST(AmountCells, RefusesWhatCannotBePrintedWhole) {
    // Negative amounts, text that is not a number, and amounts with too many digits are refused,
    // as are zero or negative cell counts.
    const DefaultLocale c(QLocale::c());
    expectCells({
        {"1000000000", 12, ""},
        {"1234.56", 6, ""},
        {"0.05", 3, ""},
        {"9999.995", 7, ""},
        {"-0.05", 12, ""},
        {"-7", 12, ""},
        {"12a", 12, ""},
        {"1,5", 12, ""},
        {"inf", 12, ""},
        {"nan", 12, ""},
        {"1e400", 30, ""},
        {"1e16", 30, ""},
        {" ", 12, ""},
        {"7", 0, ""},
        {"", -1, ""},
    });
}

TEST(AmountCells, ReadsTheLocalesDecimalPoint) {
    // In the German locale the comma is the decimal point, so "1234.56" no longer reads as a
    // number.
    const DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    expectCells({
        {"1234,56", 8, "_ ¥ 1 2 3 4 5 6"},
        {"1234.56", 8, ""},
    });
}

} // namespace
