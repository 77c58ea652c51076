#pragma once

#include <QString>
#include <optional>

// Reads the words written by the two routines back into a signed number of cents, so that the
// fuzz target can check that no digit was lost or misplaced. Empty when the text contains
// anything the routine may not write.
namespace WordsValue {
std::optional<__int128> chinese(const QString& text);
std::optional<__int128> english(int scale, const QString& text);
} // namespace WordsValue
