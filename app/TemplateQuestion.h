#pragma once

#include <QVector>

class DocumentKind;

// The question before a form's moved, resized or re-fonted boxes, or its typed or calibrated print
// position, are lost: when the user leaves the form's tab and when the program closes. Yes stores
// them as a print would; No leaves them on the screen, unstored, until the program ends, and
// that change is not asked about again.
namespace TemplateQuestion {

// The user left the form tab of `kind`. A store that fails is reported; the tab is left all the
// same, and the change is asked about again next time.
void askOnLeaving(DocumentKind& kind);

// The program is closing: one question for every kind with such a change. False when the user
// cancelled or a store failed (reported): the program then stays open.
bool askBeforeClosing(const QVector<DocumentKind*>& kinds);

} // namespace TemplateQuestion
