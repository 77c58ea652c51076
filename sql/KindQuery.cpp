/*
 * Builds a kind's list search as a newest-first KindQuery value.
 */
#include "sql/KindQuery.h"

#include "catalogue/Catalogue.h"

KindQuery KindQuery::search(const Catalogue::KindDef& kind, const QString& text) {
    return KindQuery{kind.table, kind.searchColumns, Order::NewestFirst, text};
}
