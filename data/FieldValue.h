#pragma once

#include <QString>
#include <QVariant>

// How values are stored in a column, and how a check box reads one.
namespace FieldValue {

// What a value holds, as the store tells values apart. The one place that reads Qt's type ids:
// every other place that must tell an integer from a real or a text asks here.
enum class Kind { Null, Bool, Integer, Real, Text, Blob, Other /* kept as its text */ };
Kind kindOf(const QVariant& value);

// SQLite's type affinity of a column, from its declared type.
enum class Affinity { Integer, Text, Real, Numeric, None };
Affinity affinityOf(const QString& declaredType);

// The value as the column keeps it: Null for Null and for an empty text; an integer column takes
// booleans, "True"/"False" and integer texts as the integers 1, 0, n; a text column takes text.
QVariant normalized(const QVariant& value, Affinity affinity);

// True when both are Null, or both hold the same value of the same kind.
bool same(const QVariant& a, const QVariant& b);

// Whether a check box shows the value as checked: a non-zero number, true, or the text "True".
bool isTrue(const QVariant& value);

} // namespace FieldValue
