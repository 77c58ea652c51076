#pragma once

#include <QString>
#include <QStringList>

// A statement of the program as the database server runs it. The program writes its statements
// once, for both stores, with named parameters (":name") and LIKE as SQLite reads it; here they
// become libpq's numbered parameters ($1, $2, ...), and every `a LIKE b` becomes a match that, like
// SQLite's, ignores the case of the letters A to Z and of no other letter, and knows no escape
// character. Quoted names, texts and comments are left as they are.
class PgStatement {
public:
    explicit PgStatement(const QString& sql);

    // `expression` with the letters A to Z turned into a to z, as the LIKE above compares both
    // sides; the server's trigram indexes are made on this expression of each searched column.
    static QString folded(const QString& expression);

    QString text() const { return m_text; }
    // The parameter names in the order of their numbers, without the colon.
    QStringList parameters() const { return m_parameters; }

private:
    QString m_text;
    QStringList m_parameters;
};
