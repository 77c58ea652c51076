#pragma once

#include "search/SearchIndex.h"
#include "sql/StoreDialect.h"

#include <QString>
#include <QtGlobal>

// The one connection of the program, "cnn": the SQLite file trfp.db beside the executable,
// created with its tables, template rows and first account when it is missing. Opened with WAL
// journaling and a busy timeout so that two copies of the program can work on one file.
class Database {
public:
    static QString connectionName() { return QStringLiteral("cnn"); }
    static QString fileName() { return QStringLiteral("trfp.db"); }

    // Closes the connection if it is open, then opens (and if need be creates) the store in the
    // installation folder. Throws AppError with the reason when the folder cannot be written or
    // the file is not a database; the connection then stays closed and every later operation
    // reports its own error.
    // The file store's search index is made or completed here when it is missing, reporting to
    // `indexProgress`; stopping it leaves the rest for the next start.
    static void open(const SearchIndex::Progress& indexProgress = {});
    static void close();
    // Changes at every open and close: connections of their own (a search thread's) that were
    // made before are made again, also to a store that a restore has replaced.
    static quint64 generation();
    static bool isOpen();
    // What the open store's statements differ in: the file's or the server's (database.ini).
    static StoreDialect dialect();
    // The store is a database server (database.ini), not the file beside the program.
    static bool isServer();
    // The connection the template rows (picture path, offsets, orientation) are kept on: the
    // store's own, or this PC's own file where the documents are on a server (DeskStore).
    static QString templateConnection();
    // The open store is too large to have every page checked at open: only its length was, and
    // the full check is to run after the start (StoreWatch).
    static bool checkAfterStart();
    // The size up to which a store is checked page by page at open (64 MB; tests lower it).
    static void setCheckedAtOpen(qint64 bytes);
};
