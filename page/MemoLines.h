#pragma once

#include <QFont>
#include <QStringList>
#include <QTextOption>

// The lines of a memo as it lays them out on screen: every paragraph wrapped at the memo's text
// width, with its font and wrap mode, including lines scrolled out of view or kept beyond what the
// memo shows. An empty memo has no lines. With `maxLines` not negative, only the first maxLines
// lines (fewer when the text has fewer), laying out no more of a long paragraph than they need.
namespace MemoLines {

// A memo shows the first kShownLength characters of its text and keeps the rest behind them; the
// print lays out such a long text only as far as the paper reaches.
constexpr qsizetype kShownLength = 32768;

// The paragraphs of `text` as a memo breaks it into blocks: at CR LF, LF, CR and the paragraph
// separator. An empty text has none.
QStringList paragraphs(const QString& text);

// The lines of `paragraphs` wrapped at `width` pixels (0 or less: not wrapped).
QStringList lines(const QStringList& paragraphs, const QFont& font, QTextOption::WrapMode mode, qreal width,
                  qsizetype maxLines = -1);

} // namespace MemoLines
