#pragma once

#include <QStringList>

class QPlainTextEdit;

// The lines of a memo as it lays them out on screen: every paragraph wrapped at the memo's
// current text width, with its font and wrap mode, including lines scrolled out of view. An
// empty memo has no lines.
namespace MemoLines {
QStringList lines(const QPlainTextEdit& memo);
// The width the memo wraps its text at, in pixels (0: no wrapping).
qreal wrapWidth(const QPlainTextEdit& memo);
} // namespace MemoLines
