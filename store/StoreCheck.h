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
    // What can be told without reading every page: the file holds as many pages as the store
    // says it has (with those still in its write-ahead log, `fileBytes` in all), so a copy cut
    // off part way is found at once.
    static Outcome lengthCheck(QSqlDatabase& db, qint64 fileBytes);
    // The lines quick_check gave: "ok" alone, or the damage it found.
    static Outcome fromLines(const QStringList& lines);
};
