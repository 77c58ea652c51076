#pragma once

#include <QString>
#include <optional>

// Where the server store is, as database.ini beside the executable names it.
struct ServerSettings {
    QString host; // a host name, an address or the folder of a Unix socket; empty: libpq's default
    int port = -1;
    QString name;
    QString user;
    QString password; // empty: libpq finds it (~/.pgpass, PGPASSWORD) or the server needs none
    QString sslMode;

    // The options handed to libpq besides host, port, name, user and password.
    QString connectOptions() const;
};

// Reads database.ini: without it the program keeps its data in the file store beside the
// executable. The file is UTF-8, one section [Database] with the keys Driver (postgresql), Host,
// Port, Name, User, Password and SslMode.
class StoreConfig {
public:
    static QString fileName() { return QStringLiteral("database.ini"); }

    // No value when there is no database.ini. Throws AppError naming the file and the key when
    // the file cannot be read or says something the program does not understand.
    static std::optional<ServerSettings> read();
    // The same for the file at `path`.
    static ServerSettings parse(const QString& path);
};
