/*
 * Steps a batch run one document at a time and names a failing document's error by its 编号, using
 * the index the stepper records.
 */
#include "preview/PreviewDocuments.h"

#include "preview/BatchProgress.h"

std::function<bool(int)> PreviewDocuments::stepper(BatchProgress& progress, int& at, bool output) const {
    return [this, &progress, &at, output](int i) {
        // Set first, so any later throw is named by this document.
        at = i;
        if (!progress.step(i))
            return false;
        if (show)
            show(i);
        if (output && check)
            check();
        return true;
    };
}

AppError PreviewDocuments::named(int at, const AppError& e) const {
    if (!isBatch() || at < 0 || at >= numbers.size() || numbers[at].isEmpty())
        return e;
    return AppError(QStringLiteral("单据编号 %1：%2").arg(numbers[at], e.text()));
}
