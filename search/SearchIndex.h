#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QSqlDatabase;

// The file store's full-text index of the smart search: per record table a trigram index
// ("jk1_search" for jk1) over the eighteen searched columns, reading its texts from the table
// itself. Triggers keep it current in the transaction of every write, whichever copy of the
// program writes. A store without it gets it at open, in steps of a few thousand documents
// that are kept as they are done, so a build that is stopped goes on at the next start.
//
// The index only narrows the documents a search looks at; the search's own condition still
// decides, so a search finds exactly what it finds without the index, in the same order.
class SearchIndex {
public:
    // Documents indexed so far and in all; returns false to stop the build for now.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Makes the missing indexes and fills them. Returns whether every index is complete. A store
    // on which no index can be made (a read-only one) is left as it is: its searches read the
    // whole table. Throws nothing.
    static bool build(QSqlDatabase& db, const Progress& progress = {});

    // Whether `table`'s index is there and complete.
    static bool isComplete(const QSqlDatabase& db, const QString& table);

    // Whether the index can narrow a search for `text`: three characters or more and no
    // wildcard, since a trigram cannot stand for "%" or "_".
    static bool narrows(const QString& text);

    // The parameter a statement binds the index's phrase to (KindStatement::narrowed), and the
    // phrase that finds `text`.
    static QString phraseParameter() { return QStringLiteral("search_phrase"); }
    static QString phrase(const QString& text);

    static QString indexTable(const QString& table);
};
