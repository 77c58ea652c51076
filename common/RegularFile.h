#pragma once

#include <QByteArray>
#include <QString>

// Reading a file the program keeps or is pointed to (database.ini, layout and offset files).
// Only a regular file, or a link to one, is read. A named pipe in its place would stop the program
// for good (opening one for reading waits for a writer, reading it waits for data), and a device
// never ends: such a file is refused at once, without waiting for anything.
class RegularFile {
public:
    enum class Status { Read, Missing, NotRegular, Failed };
    struct Result {
        Status status = Status::Missing;
        QByteArray bytes;
        // The permission bits (0644 and the like) of a file that was read.
        unsigned permissions = 0;
        // Why it could not be read (Failed), for the user.
        QString error;
    };

    static Result read(const QString& path);
    // Empty when `path` is missing or a regular file; otherwise the reason it is not read, as
    // notRegularText() says it. For files another library opens (the SQLite store).
    static QString check(const QString& path);
    // Why a file that is no regular file is not read, without the file's name.
    static QString notRegularText();
};
