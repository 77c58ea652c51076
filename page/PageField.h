#pragma once

#include <QFont>
#include <QRect>
#include <QStringList>
#include <QTextOption>

// One field of a form as it prints: what it is, where its box stands on the form canvas (pixels at
// 3.78 per millimetre, the top-left corner of the canvas as origin), its font and its text.
struct PageField {
    enum class Kind {
        Text,  // one line, printed whole in the field's font
        Memo,  // its lines, one under the other, a font height apart
        Check, // "√" when ticked, nothing else; printed in the font the text before it left
    };

    QString name;    // the control's objectName and column
    QString caption; // what the paper form prints at the box; empty where it names nothing
    Kind kind = Kind::Text;
    // Text: what prints. Check: "√" or empty. Memo: the whole text, its paragraphs joined by line
    // feeds.
    QString text;
    QRect rect;
    QFont font;

    // Memos only: the text broken into paragraphs as the memo breaks it, the width in pixels and
    // the mode its lines are wrapped with, and whether the memo keeps more text than it shows (then
    // a print lays the lines out only as far as the paper reaches).
    QStringList paragraphs;
    qreal wrapWidth = 0;
    QTextOption::WrapMode wrapMode = QTextOption::WrapAtWordBoundaryOrAnywhere;
    bool longText = false;

    // A memo's lines (the first maxLines when not negative); a single-line field's text.
    QStringList lines(qsizetype maxLines = -1) const;
    // The font's face and height in pixels, as the printer is given them.
    QString face() const { return font.family(); }
    int pixelHeight() const;
};
