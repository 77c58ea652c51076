#pragma once

#include <QSqlDatabase>
#include <QString>

// Replaces every plain password of usertable by its hash, all in one transaction: a store made
// before the passwords were hashed, or a value an older copy of the program wrote since. Plain
// SQL with bound values, by the accounts' key, so that any store behind the connection can run it.
class PasswordUpgrade {
public:
    // Returns the store's message on failure (nothing is changed then), empty on success.
    // `hashed` receives the number of passwords replaced.
    static QString run(QSqlDatabase& db, int* hashed = nullptr);
};
