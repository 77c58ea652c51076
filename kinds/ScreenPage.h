#pragma once

#include "page/FormPage.h"

class KindForm;
class FieldMemo;
class QPlainTextEdit;

// The page a form tab prints, read from its controls: their places on the canvas, their fonts and
// texts as shown, the tool panel's settings and the cheque's crossing and stub boxes.
namespace ScreenPage {

FormPage of(const KindForm& form);

// The lines a memo prints: its text as it wraps it on screen, all of them or the first maxLines.
QStringList memoLines(const FieldMemo& memo, qsizetype maxLines = -1);

// The width a memo wraps its text at, in pixels (0: no wrapping).
qreal wrapWidth(const QPlainTextEdit& memo);

} // namespace ScreenPage
