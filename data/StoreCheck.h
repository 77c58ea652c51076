#pragma once

#include <QSqlDatabase>
#include <QString>

// The check a store passes before the program uses it: SQLite's quick_check, which reads every
// page and finds what a disk fault or a cut-off copy leaves behind.
class StoreCheck {
public:
    enum class Result { Sound, NotADatabase, Damaged };
    struct Outcome {
        Result result = Result::Sound;
        QString detail; // the store's own words, for the error box
    };
    static Outcome quickCheck(QSqlDatabase& db);
};
