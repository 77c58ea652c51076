#pragma once

#include <QSqlDatabase>
#include <QString>

class StoreDialect;

// Replaces every plain password of usertable by its hash, all in one transaction: a store made
// before the passwords were hashed, or a value an older copy of the program wrote since. Plain
// SQL with bound values, by the accounts' key, so that either store can run it.
class PasswordUpgrade {
public:
    // Returns the number of passwords replaced. Throws AppError with the store's message; nothing
    // is changed then.
    static int run(QSqlDatabase& db, const StoreDialect& dialect);
};
