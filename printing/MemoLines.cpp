#include "printing/MemoLines.h"

#include "databound/FieldMemo.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <climits>

qreal MemoLines::wrapWidth(const QPlainTextEdit& memo) {
    if (memo.lineWrapMode() == QPlainTextEdit::NoWrap)
        return 0;
    // The memo lays its text out at its viewport's width less the document margin on both sides.
    // A memo that has not been laid out since its last resize (its tab never shown) has a stale
    // viewport; its frame's inside is what the viewport will be.
    const int viewport = memo.testAttribute(Qt::WA_PendingResizeEvent) ? memo.contentsRect().width()
                                                                       : memo.viewport()->width();
    const QTextDocument* doc = memo.document();
    qreal width = viewport > 0 ? viewport : qreal(INT_MAX);
    width -= 2 * doc->documentMargin();
    if (doc->defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        width -= QFontMetrics(doc->defaultFont()).horizontalAdvance(QChar(0x21B5));
    return width;
}

namespace {

// The memo's paragraphs: its document's blocks, and for a field control the text it keeps
// beyond what it shows, which continues the last block.
QStringList paragraphs(const QPlainTextEdit& memo) {
    QStringList out;
    const QTextDocument* doc = memo.document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        out << block.text();
    const auto* field = qobject_cast<const FieldMemo*>(&memo);
    if (field && !field->hiddenText().isEmpty()) {
        // Broken where the document breaks a text into blocks.
        static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\n\\r\\x{2029}]"));
        const QStringList rest = field->hiddenText().split(breaks);
        out.last() += rest.first();
        out << rest.mid(1);
    }
    return out;
}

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

QStringList MemoLines::lines(const QPlainTextEdit& memo, qsizetype maxLines) {
    const QTextDocument* doc = memo.document();
    QStringList out;
    if (doc->isEmpty() || maxLines == 0)
        return out;
    qreal width = wrapWidth(memo);
    if (width <= 0)
        width = qreal(INT_MAX);
    const QTextOption option = doc->defaultTextOption();
    for (const QString& text : paragraphs(memo)) {
        if (maxLines >= 0 && out.size() >= maxLines)
            break;
        wrap(text, doc->defaultFont(), option, width, maxLines < 0 ? -1 : maxLines - out.size(), out);
    }
    return out;
}
