#pragma once

#include <QString>

class RecordSet;

// The mark a grid's slim left header shows beside the set's current row, telling its state:
// "▶" browsing, "I" being edited, "*" a new row being entered. Every other row shows none.
namespace RowIndicator {
QString text(const RecordSet& set, int row);
// The header column's width in pixels, the same in every grid.
constexpr int kWidth = 16;
} // namespace RowIndicator
