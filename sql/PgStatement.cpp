/*
 * Rewrites the program's SQLite-style statements for the PostgreSQL server. tokens splits the text
 * into runs of blanks or comments, words, quoted names, literals, named parameters and
 * parentheses. The constructor finds each LIKE and locates its two operands with operandBefore and
 * operandAfter. It records per token where fold calls open and close and where an ESCAPE '' goes.
 * A second pass writes the tokens back out, numbering the parameters and adding the marked
 * wrappers.
 */
#include "sql/PgStatement.h"

#include <QList>

namespace {

// Space covers blanks and both comment forms, so the search for LIKE's operands skips comments as
// it skips blanks.
enum class Kind { Space, Word, Quoted, Literal, Parameter, Open, Close, Other };

struct Token {
    Kind kind;
    QString text;
};

bool isWordStart(QChar c) {
    // Any non-ASCII character starts a word, so unquoted names in Chinese characters read as one
    // Word.
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}
bool isWordPart(QChar c) {
    return isWordStart(c) || c.isDigit() || c == QLatin1Char('$');
}

// The text between quote characters `q` from `i` (at the opening quote), a doubled quote kept.
qsizetype quotedEnd(const QString& s, qsizetype i, QChar q) {
    // A doubled quote stays inside: 'it''s' scans as one literal. An unterminated quote runs to
    // the end of the text.
    ++i;
    while (i < s.size()) {
        if (s[i] == q) {
            if (i + 1 < s.size() && s[i + 1] == q) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

QList<Token> tokens(const QString& s) {
    QList<Token> out;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        qsizetype end = i + 1;
        Kind kind = Kind::Other;
        if (c.isSpace()) {
            while (end < s.size() && s[end].isSpace())
                ++end;
            kind = Kind::Space;
        } else if (c == QLatin1Char('\'')) {
            end = quotedEnd(s, i, c);
            kind = Kind::Literal;
        } else if (c == QLatin1Char('"')) {
            end = quotedEnd(s, i, c);
            kind = Kind::Quoted;
        } else if (c == QLatin1Char('-') && i + 1 < s.size() && s[i + 1] == QLatin1Char('-')) {
            // A "--" comment stops before its newline, which then becomes a token of its own.
            end = s.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? s.size() : end;
            kind = Kind::Space;
        } else if (c == QLatin1Char('/') && i + 1 < s.size() && s[i + 1] == QLatin1Char('*')) {
            end = s.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? s.size() : end + 2;
            kind = Kind::Space;
        } else if (c == QLatin1Char(':') && i + 1 < s.size() && s[i + 1] == QLatin1Char(':')) {
            // "::" is taken as one Other token so that the type name after it is not read as a
            // :parameter; "x::text" gives "x", "::", "text".
            end = i + 2; // a cast
        } else if (c == QLatin1Char(':') && i + 1 < s.size() && isWordStart(s[i + 1])) {
            while (end < s.size() && isWordPart(s[end]))
                ++end;
            kind = Kind::Parameter;
        } else if (isWordStart(c) || c.isDigit()) {
            // A '.' may continue a word, so "t.col" and "1.5" are each one Word.
            while (end < s.size() && (isWordPart(s[end]) || s[end] == QLatin1Char('.')))
                ++end;
            kind = Kind::Word;
        } else if (c == QLatin1Char('(')) {
            kind = Kind::Open;
        } else if (c == QLatin1Char(')')) {
            kind = Kind::Close;
        }
        // Every character lands in exactly one token, so joining the texts gives back the
        // statement; the second pass relies on this.
        out.append({kind, s.mid(i, end - i)});
        i = end;
    }
    return out;
}

bool isWord(const Token& t, const char* word) {
    return t.kind == Kind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

qsizetype skipSpace(const QList<Token>& t, qsizetype i, int step) {
    // The result may run off either end (-1 or t.size()), and callers test for that.
    while (i >= 0 && i < t.size() && t[i].kind == Kind::Space)
        i += step;
    return i;
}

// The first and last token of the operand that ends at `last` (before LIKE), or -1.
qsizetype operandBefore(const QList<Token>& t, qsizetype last) {
    if (last < 0)
        return -1;
    // A single word, literal, quoted name or parameter is its own operand.
    if (t[last].kind != Kind::Close)
        return t[last].kind == Kind::Other || t[last].kind == Kind::Space || t[last].kind == Kind::Open
                   ? -1
                   : last;
    // For a closing parenthesis, walks back to its matching open. If a function name precedes it,
    // as in "lower(x)", the operand starts at the name; AND, OR, NOT and WHERE before "(" are not
    // taken as names.
    int depth = 0;
    for (qsizetype i = last; i >= 0; --i) {
        if (t[i].kind == Kind::Close)
            ++depth;
        else if (t[i].kind == Kind::Open && --depth == 0) {
            const qsizetype name = skipSpace(t, i - 1, -1);
            return name >= 0 && t[name].kind == Kind::Word && !isWord(t[name], "and") &&
                           !isWord(t[name], "or") && !isWord(t[name], "not") && !isWord(t[name], "where")
                       ? name
                       : i;
        }
    }
    return -1;
}

// The last token of the operand that starts at `first` (after LIKE), or -1.
qsizetype operandAfter(const QList<Token>& t, qsizetype first) {
    if (first >= t.size())
        return -1;
    qsizetype i = first;
    // A word followed by "(" is a function call, and the operand runs to the matching close, as in
    // "upper(:t)".
    if (t[i].kind == Kind::Word) {
        const qsizetype next = skipSpace(t, i + 1, 1);
        if (next < t.size() && t[next].kind == Kind::Open)
            i = next; // a function call
        else
            return i;
    }
    if (t[i].kind != Kind::Open)
        return t[i].kind == Kind::Other || t[i].kind == Kind::Space || t[i].kind == Kind::Close ? -1 : i;
    int depth = 0;
    for (; i < t.size(); ++i) {
        if (t[i].kind == Kind::Open)
            ++depth;
        else if (t[i].kind == Kind::Close && --depth == 0)
            return i;
    }
    return -1;
}

// The constructor splits this at %1 into the text before and after the operand.
const char* const kFold = "translate(%1, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')";

} // namespace

QString PgStatement::folded(const QString& expression) {
    return QString::fromLatin1(kFold).arg(expression);
}

PgStatement::PgStatement(const QString& sql) {
    QList<Token> t = tokens(sql);

    // LIKE as SQLite reads it: both sides with only A to Z folded to a to z (ILIKE and lower()
    // fold every letter the server's locale knows), and no escape character (the server's LIKE
    // takes the backslash as one).
    QList<qsizetype> openAt(t.size() + 1, 0), closeAfter(t.size() + 1, 0);
    QList<bool> escapeAfter(t.size() + 1, false);
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!isWord(t[i], "like"))
            continue;
        qsizetype left = skipSpace(t, i - 1, -1);
        // For "a NOT LIKE b" the left operand lies before NOT, giving the fold of a, then NOT
        // LIKE, then the fold of b.
        if (left >= 0 && isWord(t[left], "not"))
            left = skipSpace(t, left - 1, -1);
        const qsizetype leftFirst = operandBefore(t, left);
        const qsizetype rightLast = operandAfter(t, skipSpace(t, i + 1, 1));
        if (leftFirst < 0 || rightLast < 0)
            continue; // not an operand the program writes: left for the server to judge
        const qsizetype rightFirst = skipSpace(t, i + 1, 1);
        ++openAt[leftFirst];
        ++closeAfter[left];
        ++openAt[rightFirst];
        ++closeAfter[rightLast];
        // ESCAPE '' is added only where the statement gives no ESCAPE of its own.
        const qsizetype next = skipSpace(t, rightLast + 1, 1);
        if (next >= t.size() || !isWord(t[next], "escape"))
            escapeAfter[rightLast] = true;
    }

    const QString fold = QLatin1String(kFold);
    const QString foldOpen = fold.left(fold.indexOf(QLatin1String("%1")));
    const QString foldClose = fold.mid(fold.indexOf(QLatin1String("%1")) + 2);
    for (qsizetype i = 0; i < t.size(); ++i) {
        for (qsizetype n = 0; n < openAt[i]; ++n)
            m_text += foldOpen;
        // A repeated name reuses its number: ":t OR :u OR :t" becomes "$1 OR $2 OR $1" with the
        // parameters t and u.
        if (t[i].kind == Kind::Parameter) {
            const QString name = t[i].text.mid(1);
            qsizetype number = m_parameters.indexOf(name);
            if (number < 0) {
                m_parameters << name;
                number = m_parameters.size() - 1;
            }
            m_text += QLatin1Char('$') + QString::number(number + 1);
        } else {
            m_text += t[i].text;
        }
        for (qsizetype n = 0; n < closeAfter[i]; ++n)
            m_text += foldClose;
        if (escapeAfter[i])
            m_text += QStringLiteral(" ESCAPE ''");
    }
}
