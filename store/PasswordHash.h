#pragma once

#include <QString>
#include <QVariant>

// The accounts' passwords as the store keeps them: a salted, slow hash (Argon2id with libsodium's
// interactive limits), never the password. Knows nothing of the store; the login and the account
// dialog call it, and the upgrade of an older store hashes its plain values with it.
//
// The login rule lives here too: blanks and control characters at either end of the typed text do
// not count (the hash is of the trimmed text), letter case does, and a Null password accepts only
// an empty box, as typed.
class PasswordHash {
public:
    // The typed text without its leading and trailing blanks and control characters.
    static QString trimmed(const QString& typed);
    // A new hash of the trimmed text, with a salt of its own. Throws AppError if the library
    // cannot work (out of memory).
    static QString hash(const QString& typed);
    // True for a value the store holds as a hash: libsodium's own prefix for Argon2id, followed by
    // a string the library can read as a whole hash.
    static bool isHash(const QString& stored);
    // Whether `typed` opens an account whose password column holds `stored`. A value that is not a
    // hash (written by an older copy of the program since this store was opened) is compared as
    // the plain text it is, by the same rule.
    static bool matches(const QVariant& stored, const QString& typed);
};
