#pragma once

#include <QStringList>

class QPlainTextEdit;

// The lines of a memo as it lays them out on screen: every paragraph wrapped at the memo's
// current text width, with its font and wrap mode, including lines scrolled out of view. An
// empty memo has no lines. With `maxLines` not negative, only the first maxLines lines (fewer
// when the text has fewer), laying out no more of a long paragraph than they need.
namespace MemoLines {
QStringList lines(const QPlainTextEdit& memo, qsizetype maxLines = -1);
// The width the memo wraps its text at, in pixels (0: no wrapping).
qreal wrapWidth(const QPlainTextEdit& memo);
} // namespace MemoLines
