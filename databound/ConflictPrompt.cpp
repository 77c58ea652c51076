/*
 * Shows a record conflict as a choice between reloading the row and keeping the edit, and sends
 * every other AppError to the standard error box. Reloading copies the pending changes to the
 * clipboard, then resyncs the record set.
 */
#include "databound/ConflictPrompt.h"

#include "common/AppError.h"
#include "common/AppTitle.h"
#include "common/Prompter.h"
#include "data/RecordConflict.h"
#include "data/RecordSet.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ConflictPrompt {

void offer(const RecordConflict& conflict) {
    RecordSet* set = conflict.recordSet();
    // Without an open set there is nothing to reload, so only the message is shown.
    if (!set || !set->isOpen()) {
        Prompter::current().showError(conflict.text());
        return;
    }
    const QString changes = set->pendingChangesText();
    const QString reload = QStringLiteral("重新载入");
    // The second button's label and the explanation both depend on whether there are unsaved
    // changes.
    const QString keep = changes.isEmpty() ? QStringLiteral("取消") : QStringLiteral("保留修改");
    QString text = conflict.text() + QStringLiteral("\n\n");
    if (changes.isEmpty())
        text += QStringLiteral("“%1”显示数据库中现在的内容。").arg(reload);
    else
        text += QStringLiteral("“%1”显示数据库中现在的内容，您的修改复制到剪贴板上；“%2”留在原处继续编辑。")
                    .arg(reload, keep);
    const auto answer = Prompter::current().ask(
        {AppTitle::application(), text, Prompter::Icon::Warning, Prompter::Buttons::YesNo, {reload, keep}});
    // Any answer other than the first button, closing the box included, leaves the edit as it is.
    if (answer != Prompter::Answer::Yes)
        return;
    // The clipboard is filled before the resync, so the changes survive even if the re-read fails.
    if (!changes.isEmpty())
        QGuiApplication::clipboard()->setText(changes);
    try {
        set->Resync();
    } catch (const AppError& e) {
        Prompter::current().showError(e.text());
    }
}

void report(const AppError& error) {
    // The dynamic type decides whether the reload offer applies.
    if (const auto* conflict = dynamic_cast<const RecordConflict*>(&error))
        offer(*conflict);
    else
        Prompter::current().showError(error.text());
}

} // namespace ConflictPrompt
