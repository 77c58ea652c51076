/*
 * Maps the paper orientation to its stored caption and back; only the exact text 横向 reads as
 * portrait.
 */
#include "common/FormOrientation.h"

namespace {
const QString portraitText = QStringLiteral("横向");
const QString landscapeText = QStringLiteral("纵向");
} // namespace

QString FormOrientation::text(Paper paper) {
    return paper == Paper::Portrait ? portraitText : landscapeText;
}

FormOrientation::Paper FormOrientation::fromText(const QString& text) {
    return text == portraitText ? Paper::Portrait : Paper::Landscape;
}
