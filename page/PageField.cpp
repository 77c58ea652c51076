/*
 * Turns a printed field into its lines and gives its font's height in pixels.
 */
#include "page/PageField.h"

#include "common/Fonts.h"
#include "page/MemoLines.h"

QStringList PageField::lines(qsizetype maxLines) const {
    // Asking zero lines gives none here too, as it does for memos.
    if (kind != Kind::Memo)
        return maxLines == 0 ? QStringList() : QStringList{text};
    return MemoLines::lines(paragraphs, font, wrapMode, wrapWidth, maxLines);
}

int PageField::pixelHeight() const {
    return Fonts::pixelHeight(font);
}
