#pragma once

#include <QString>

// Which copies of the program have the file store open. Each copy holds a shared lock on a small
// file beside the store (trfp.db-lock) for as long as its connection is open; a restore takes
// the lock alone, so that it never replaces a store another copy is working on, and a copy that
// starts meanwhile waits at its open until the restore is over. The lock is the kernel's: a copy
// that is killed or crashes lets go of it at once.
class StoreLock {
public:
    static QString fileFor(const QString& store);
    // Held while the program's connection to `store` is open; waits while another copy holds the
    // store alone. Throws AppError when the lock file cannot be made.
    static void share(const QString& store);
    // The connection was closed. While this copy holds the store alone nothing changes.
    static void release();
    // True when no other copy has `store` open: this copy then holds it alone until endAlone().
    // False, and nothing changes, when another copy has it open.
    static bool takeAlone(const QString& store);
    // Ends holding alone: shared again when the connection is open (`open`), else let go.
    static void endAlone(bool open);
};
