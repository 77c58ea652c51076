#pragma once

#include "backup/BackupCatalog.h"

class RecordSetOwner;
class StoreDamaged;
class QWidget;

// A restore as the user starts it from the backup dialog: asks, saves what is being edited (or
// refuses), checks the backup, backs up the present state ("恢复前"), closes every record set,
// writes the backup over the store and the layout and offset files, and shows its documents.
class RestoreRun {
public:
    // The progress windows open over parent.
    RestoreRun(RecordSetOwner& sets, QWidget* parent) : m_sets(sets), m_parent(parent) {}
    // True when the store was replaced; false when the user said no or an edit could not be
    // saved. A failing check or copy throws AppError, and the store stays as it was.
    bool run(const Backup& backup);

    // The text that names a backup in a question: its date and its documents of each kind.
    static QString describe(const Backup& backup);
    // At start, the store failed its check and was moved aside: the standard error box says so
    // and offers the newest backup. Returns true when the store was restored and opened.
    static bool offerAfterDamage(const StoreDamaged& damage);

private:
    RecordSetOwner& m_sets;
    QWidget* m_parent;
};
