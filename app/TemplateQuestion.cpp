/*
 * Asks whether to store changed template layouts or print positions, and acts on the answer
 * through each kind's form and its TemplateChanges. askOnLeaving handles one kind when its tab is
 * left; askBeforeClosing asks one question for all changed kinds when the program closes. Yes
 * stores through DocumentKind::storeTemplate; other answers mark the changes as declined.
 */
#include "app/TemplateQuestion.h"

#include "app/Application.h"
#include "app/DocumentKind.h"
#include "common/AppError.h"
#include "common/Prompter.h"
#include "kinds/KindForm.h"
#include "kinds/TemplateChanges.h"

namespace {

Prompter::Answer ask(Prompter::Buttons buttons) {
    return Prompter::current().ask({QStringLiteral("提示信息"),
                                    QStringLiteral("版面或打印位置已修改，是否保存？"),
                                    Prompter::Icon::Question, buttons});
}

TemplateChanges& changesOf(const DocumentKind& kind) {
    return kind.form()->changes();
}

} // namespace

void TemplateQuestion::askOnLeaving(DocumentKind& kind) {
    if (!changesOf(kind).needsAsking())
        return;
    // Any answer but Yes marks the change as declined, so it is not asked about again.
    if (ask(Prompter::Buttons::YesNo) != Prompter::Answer::Yes) {
        changesOf(kind).declined();
        return;
    }
    try {
        kind.storeTemplate();
    } catch (const AppError& e) {
        Application::report(e);
    }
}

bool TemplateQuestion::askBeforeClosing(const QVector<DocumentKind*>& kinds) {
    QVector<DocumentKind*> changed;
    for (DocumentKind* kind : kinds)
        if (changesOf(*kind).needsAsking())
            changed.append(kind);
    if (changed.isEmpty())
        return true;
    switch (ask(Prompter::Buttons::YesNoCancel)) {
    case Prompter::Answer::Cancel:
        return false;
    case Prompter::Answer::Yes:
        try {
            // Stores stop at the first failure: kinds stored before it stay stored, and the rest
            // are neither stored nor marked as declined.
            for (DocumentKind* kind : changed)
                kind->storeTemplate();
        } catch (const AppError& e) {
            // The window stays, with what could not be stored still on it.
            Application::report(e);
            return false;
        }
        return true;
    // Reached on No: every changed kind is marked as declined and closing goes on.
    default:
        for (DocumentKind* kind : changed)
            changesOf(*kind).declined();
        return true;
    }
}
