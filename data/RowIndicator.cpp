/*
 * Gives the header mark for one grid row from the set's state; a row that is not current, and any
 * row of a closed set, gets an empty text.
 */
#include "data/RowIndicator.h"

#include "data/RecordSet.h"

QString RowIndicator::text(const RecordSet& set, int row) {
    if (!set.isOpen() || row < 0 || row != set.currentRow())
        return {};
    switch (set.state()) {
    case RecordSet::State::Browse:
        return QStringLiteral("▶");
    case RecordSet::State::Edit:
        return QStringLiteral("I");
    case RecordSet::State::Insert:
        return QStringLiteral("*");
    }
    return {};
}
