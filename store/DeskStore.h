#pragma once

#include <QSqlDatabase>
#include <QString>

// Where the documents are on a database server, a form's picture path, print offsets and
// orientation still belong to the printer and the disk of one PC: each PC keeps its own template
// rows (the table djmc, as the file store has it) in a small SQLite file beside the program, so
// that one clerk's calibration or picture never becomes every clerk's. The file store keeps its
// template rows in its own file, as always, and never uses this one.
class DeskStore {
public:
    static QString connectionName() { return QStringLiteral("desk"); }
    static QString fileName() { return QStringLiteral("desk.db"); }

    // Opens (and if need be creates) the file with its template table. Throws AppError naming
    // the file; the connection then stays closed.
    static void open();
    // A template this PC has no row for yet takes the server's row: the settings the office had
    // in common until now are each PC's starting point, and a row the PC has is never replaced.
    // Throws AppError with the store's message.
    static void takeOver(QSqlDatabase& server);
    static void close();
};
