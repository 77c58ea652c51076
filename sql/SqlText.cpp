/*
 * Quotes names and texts as both stores read them, doubling any quote inside: it's becomes
 * 'it''s'.
 */
#include "sql/SqlText.h"

namespace SqlText {

QString quoted(const QString& identifier) {
    return QLatin1Char('"') + QString(identifier).replace(QLatin1String("\""), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

QString literal(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1String("'"), QLatin1String("''")) +
           QLatin1Char('\'');
}

} // namespace SqlText
