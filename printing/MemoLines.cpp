#include "MemoLines.h"

#include <QPlainTextEdit>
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

QStringList MemoLines::lines(const QPlainTextEdit& memo) {
    const QTextDocument* doc = memo.document();
    QStringList out;
    if (doc->isEmpty())
        return out;
    qreal width = wrapWidth(memo);
    if (width <= 0)
        width = qreal(INT_MAX);
    const QTextOption option = doc->defaultTextOption();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        QTextLayout layout(text, doc->defaultFont());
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
        if (layout.lineCount() == 0) {
            out << QString();
            continue;
        }
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            // A wrapped line keeps the blanks it broke at on screen; they print as nothing.
            out << text.mid(line.textStart(), line.textLength());
        }
    }
    return out;
}
