#pragma once

#include "common/AppError.h"

// The store failed its check at open (a disk fault, a truncated copy). The damaged file has been
// moved aside to `keptPath` and the connection stays closed; the window offers the newest backup.
class StoreDamaged : public AppError {
public:
    StoreDamaged(const QString& text, const QString& keptPath) : AppError(text), m_kept(keptPath) {}
    const QString& keptPath() const { return m_kept; }

private:
    QString m_kept;
};
