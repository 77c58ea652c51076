#include "page/MemoLines.h"

#include <QRegularExpression>
#include <QTextLayout>
#include <climits>

QStringList MemoLines::paragraphs(const QString& text) {
    if (text.isEmpty())
        return {};
    // Broken where the memo's document breaks a text into blocks.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\n\\r\\x{2029}]"));
    return text.split(breaks);
}

namespace {

// Appends the lines of one paragraph, at most `limit` of them (negative: all). With a limit, a
// long paragraph is laid out by growing pieces from its start until the piece gives two lines
// more than needed: the lines before those two break exactly as in the whole paragraph, since
// the text after the piece played no part in where they break.
void wrap(const QString& text, const QFont& font, const QTextOption& option, qreal width, qsizetype limit,
          QStringList& out) {
    qsizetype length = limit < 0 ? text.size() : qMin<qsizetype>(text.size(), 4096);
    for (;;) {
        const bool whole = length == text.size();
        QTextLayout layout(whole ? text : text.left(length), font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
        }
        layout.endLayout();
        if (!whole && layout.lineCount() < limit + 2) {
            length = qMin(text.size(), length * 4);
            continue;
        }
        if (layout.lineCount() == 0) {
            out << QString();
            return;
        }
        const int count = limit < 0 ? layout.lineCount() : int(qMin<qsizetype>(layout.lineCount(), limit));
        for (int i = 0; i < count; ++i) {
            const QTextLine line = layout.lineAt(i);
            // A wrapped line keeps the blanks it broke at on screen; they print as nothing.
            out << text.mid(line.textStart(), line.textLength());
        }
        return;
    }
}

} // namespace

QStringList MemoLines::lines(const QStringList& paragraphs, const QFont& font, QTextOption::WrapMode mode,
                             qreal width, qsizetype maxLines) {
    QStringList out;
    if (paragraphs.isEmpty() || maxLines == 0)
        return out;
    if (width <= 0)
        width = qreal(INT_MAX);
    QTextOption option;
    option.setWrapMode(mode);
    for (const QString& text : paragraphs) {
        if (maxLines >= 0 && out.size() >= maxLines)
            break;
        wrap(text, font, option, width, maxLines < 0 ? -1 : maxLines - out.size(), out);
    }
    return out;
}
