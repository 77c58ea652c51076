#pragma once

// The window whose record sets work on the store, as a restore sees it: the restore saves their
// pending changes, closes them while the store is replaced and has them shown again afterwards,
// without knowing the window itself.
class RecordSetOwner {
public:
    // Saves every set's pending change; false, with the error shown, when one cannot be saved.
    virtual bool postPendingEdits() = 0;
    virtual void closeRecordSets() = 0;
    // The store was replaced (or stayed as it was after a failure): shows its documents,
    // templates and accounts.
    virtual void reloadAfterRestore() = 0;

protected:
    ~RecordSetOwner() = default;
};
