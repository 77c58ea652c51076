#pragma once

#include "serverstore/StoreConfig.h"

#include <QList>
#include <QString>

// Moves an office onto the server: copies a file store into the server database that
// database.ini names, every table with its numbers, in one transaction. Afterwards the server
// holds exactly what the file held (no first account or template rows of a new store are added)
// and its numbers continue past the highest the file ever gave. The file is only read.
class StoreCopy {
public:
    struct Count {
        QString table;
        qint64 rows;
    };

    // Returns the rows of each table, as copied and counted again on the server. Throws AppError
    // and leaves the server as it was: when the file is no store of this program, when the
    // server's database already holds documents or only part of the tables, when a value does
    // not fit, or when the counts do not agree.
    static QList<Count> run(const QString& sourceFile, const ServerSettings& target);
};
