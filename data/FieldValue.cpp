/*
 * Sorts values into the kinds the store tells apart and finds SQLite's type affinity from a
 * declared column type. It also converts a value to what a column of that affinity would keep.
 * normalized builds on kindOf and on the private isNumber, isIntegral and numberFromText helpers;
 * same and isTrue compare and read values through the same classification. The functions share no
 * state, so they can be called from any thread.
 */
#include "data/FieldValue.h"

#include <cmath>

namespace FieldValue {

namespace {

bool isNumber(const QVariant& v) {
    const Kind k = kindOf(v);
    return k == Kind::Integer || k == Kind::Real;
}

bool isIntegral(const QVariant& v) {
    return kindOf(v) == Kind::Integer;
}

// A number typed as text, as SQLite would convert it for a numeric column.
QVariant numberFromText(const QString& text, bool wantInteger) {
    // The integer parse comes first so that "42" stays an exact integer. Text such as "42.0" or
    // "1e3" fails it and falls through to the double parse.
    const QString t = text.trimmed();
    bool ok = false;
    const qlonglong i = t.toLongLong(&ok);
    if (ok)
        return QVariant(i);
    const double d = t.toDouble(&ok);
    // Text that is neither an integer nor a real, such as "abc" or an empty string, gives a null
    // QVariant, which normalized takes as not a number.
    if (!ok)
        return QVariant();
    // Below 9.0e15 the double sits under 2^53, so the qlonglong holds it exactly. For example,
    // "1e3" with wantInteger becomes the integer 1000, while "2.5" stays the double 2.5.
    if (wantInteger && std::trunc(d) == d && std::fabs(d) < 9.0e15)
        return QVariant(qlonglong(d));
    return QVariant(d);
}

} // namespace

Kind kindOf(const QVariant& value) {
    if (value.isNull())
        return Kind::Null;
    // Any type not listed here, for example a date, falls to Other.
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return Kind::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Real;
    case QMetaType::QString:
        return Kind::Text;
    case QMetaType::QByteArray:
        return Kind::Blob;
    default:
        return Kind::Other;
    }
}

// The checks run in SQLite's order, so the first match wins. "BIGINT" gives Integer and
// "VARCHAR(20)" gives Text. "FLOATING POINT" gives Integer because it contains INT,
// "DECIMAL(10,2)" gives Numeric, and an empty type gives None.
Affinity affinityOf(const QString& declaredType) {
    const QString t = declaredType.toUpper();
    if (t.contains(QLatin1String("INT")))
        return Affinity::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
        t.contains(QLatin1String("TEXT")))
        return Affinity::Text;
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return Affinity::None;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")))
        return Affinity::Real;
    return Affinity::Numeric;
}

QVariant normalized(const QVariant& value, Affinity affinity) {
    if (value.isNull())
        return QVariant();
    const Kind kind = kindOf(value);
    // An empty text is stored as Null, whatever the affinity.
    if (kind == Kind::Text && value.toString().isEmpty())
        return QVariant();
    if (kind == Kind::Blob)
        return value;
    switch (affinity) {
    case Affinity::Text:
        if (kind == Kind::Bool)
            return QVariant(QString::fromLatin1(value.toBool() ? "True" : "False"));
        return QVariant(value.toString());
    case Affinity::Integer:
    case Affinity::Numeric:
    case Affinity::Real: {
        // Integer and Numeric columns turn whole reals into integers (3.0 becomes 3). A Real
        // column keeps doubles, so the integer 3 becomes 3.0.
        const bool wantInteger = affinity != Affinity::Real;
        if (kind == Kind::Bool)
            return QVariant(qlonglong(value.toBool() ? 1 : 0));
        if (isIntegral(value))
            return affinity == Affinity::Real ? QVariant(value.toDouble()) : QVariant(value.toLongLong());
        if (isNumber(value)) {
            const double d = value.toDouble();
            if (wantInteger && std::trunc(d) == d && std::fabs(d) < 9.0e15)
                return QVariant(qlonglong(d));
            return QVariant(d);
        }
        const QString text = value.toString();
        // The comparison ignores case, so "true" and "TRUE" both become 1.
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QVariant(qlonglong(1));
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QVariant(qlonglong(0));
        // The text is trimmed first, so " 7 " becomes 7, or 7.0 in a Real column.
        const QVariant n = numberFromText(text, wantInteger);
        if (!n.isNull())
            return affinity == Affinity::Real ? QVariant(n.toDouble()) : n;
        return QVariant(text); // kept as text, as the store itself would
    }
    case Affinity::None:
        // A column with no affinity turns booleans into 0 or 1 and keeps numbers as they are.
        // Every other kind, Other included, is kept as its text.
        if (kind == Kind::Bool)
            return QVariant(qlonglong(value.toBool() ? 1 : 0));
        if (isIntegral(value))
            return QVariant(value.toLongLong());
        if (isNumber(value))
            return QVariant(value.toDouble());
        return QVariant(value.toString());
    }
    return value;
}

bool same(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const bool textA = kindOf(a) == Kind::Text;
    const bool textB = kindOf(b) == Kind::Text;
    // A text never equals a number, so "1" and 1 are not the same.
    if (textA != textB)
        return false;
    if (textA)
        return a.toString() == b.toString();
    if (isNumber(a) && isNumber(b)) {
        // Two integers are compared as 64-bit values. A mix of integer and real is compared as
        // doubles, so 1 and 1.0 are the same.
        if (isIntegral(a) && isIntegral(b))
            return a.toLongLong() == b.toLongLong();
        return a.toDouble() == b.toDouble();
    }
    // Booleans, blobs and other kinds fall back to QVariant's own equality.
    return a == b;
}

bool isTrue(const QVariant& value) {
    if (value.isNull())
        return false;
    if (kindOf(value) == Kind::Bool)
        return value.toBool();
    if (isNumber(value))
        return value.toDouble() != 0;
    // Text is trimmed and then read: "True" in any case and any non-zero number ("2", "0.5") are
    // true. "False", "0.0" and "yes" are false.
    const QString t = value.toString().trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d != 0;
}

} // namespace FieldValue
