#pragma once

#include <QString>

// The pieces of a statement's text that both stores read alike.
namespace SqlText {

// A table's or a column's name as a statement writes it: in double quotes, a quote inside it
// doubled, so that any name (编号, a name with a blank) is read as that name and nothing else.
QString quoted(const QString& identifier);

// A text as a literal in a statement: in single quotes, a quote inside it doubled. Only for the
// program's own texts (the start rows); a user's text is always bound.
QString literal(const QString& text);

} // namespace SqlText
