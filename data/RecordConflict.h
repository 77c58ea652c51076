#pragma once

#include "common/AppError.h"
#include "data/RecordSet.h"

#include <QPointer>

// A write or delete that the store refused because another copy of the program changed or
// deleted the row since it was read. It names the record set, so that the place that shows it can
// offer to read the row again.
class RecordConflict : public AppError {
public:
    RecordConflict(RecordSet* set, const QString& text) : AppError(text), m_set(set) {}
    // Null when the set is gone by the time the conflict is shown.
    RecordSet* recordSet() const { return m_set.data(); }

private:
    QPointer<RecordSet> m_set;
};
