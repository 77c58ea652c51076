#pragma once

#include <QString>
#include <QStringList>

namespace Catalogue {
struct KindDef;
}

// What a kind's list asks of its table, as a value: every document, or those in one of whose
// searched columns the text occurs (its "%" and "_" still wildcards), in the order of their
// numbers. The record layer makes the statement of it for the store at hand (KindStatement);
// nothing above it writes the statement itself.
struct KindQuery {
    enum class Order { OldestFirst, NewestFirst };

    QString table;
    QStringList searchedColumns; // in the order of the search's condition
    Order order = Order::NewestFirst;
    QString text; // empty: every document

    // The kind's search for `text` as the list runs it: newest first, every document for an empty
    // text. The table and the searched columns are the kind's description's.
    static KindQuery search(const Catalogue::KindDef& kind, const QString& text);
};
