#pragma once

#include <QString>

// The store's files on disk: who may read them, and where a damaged one is kept.
class StoreFiles {
public:
    // The store holds every document and account: only its owner may read it. Creates `path`
    // empty with mode 0600 when it is missing (SQLite gives its side files the mode of the store)
    // and takes the group's and others' rights from an existing store and its side files.
    // Throws AppError when a missing file cannot be created.
    static void restrict(const QString& path);
    // A folder only its owner may enter (0700), made with its parents if missing. Throws AppError.
    static void makePrivateFolder(const QString& folder);
    // Moves the store and its side files aside, beside it, under a name with the date and time
    // that no file has yet; never overwrites anything. Returns the store's new path. Throws
    // AppError when the rename fails.
    static QString keepAside(const QString& path);
    // The newest damaged store kept aside beside `path`, empty when there is none.
    static QString keptAside(const QString& path);
};
