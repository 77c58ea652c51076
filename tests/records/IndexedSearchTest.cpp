#include "RecordsFixture.h"

#include "data/RecordSet.h"
#include "records/KindRecords.h"

#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

// The search index only picks the documents the search's condition looks at: on random
// documents every kind's search finds what the condition alone finds, in the same order, for
// texts the index can narrow and for those it cannot.
namespace {

// SQLite's LIKE as the search uses it: "%" any text, "_" any one character, A to Z matched
// regardless of case and no other letter, no escape character.
bool likeMatches(const QList<uint>& text, qsizetype t, const QList<uint>& pattern, qsizetype p) {
    auto fold = [](uint c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    for (; p < pattern.size(); ++p, ++t) {
        if (pattern[p] == '%') {
            for (qsizetype from = t; from <= text.size(); ++from)
                if (likeMatches(text, from, pattern, p + 1))
                    return true;
            return false;
        }
        if (t >= text.size() || (pattern[p] != '_' && fold(pattern[p]) != fold(text[t])))
            return false;
    }
    return t == text.size();
}

bool contains(const QVariant& value, const QString& typed) {
    if (value.isNull())
        return false;
    return likeMatches(value.toString().toUcs4(), 0, (QLatin1Char('%') + typed + QLatin1Char('%')).toUcs4(),
                       0);
}

// Texts of a few characters from a small alphabet, so that typed texts find some documents
// and miss others.
QString randomText(QRandomGenerator& random) {
    static const QString alphabet = QStringLiteral("aAbBcCxyZ中文字单据_%'\" 1");
    QString out = QStringLiteral(""); // an empty text, not Null
    for (int n = random.bounded(0, 9); n > 0; --n)
        out += alphabet[random.bounded(int(alphabet.size()))];
    return out;
}

} // namespace

TEST_P(RecordsOnEveryStore, IndexedSearchFindsWhatTheConditionFindsInItsOrder) {
    QRandomGenerator random(20261212);
    for (int kind = 1; kind <= 4; ++kind) {
        KindUnderTest k(kind);
        const QStringList searched = k.def.searchColumns;
        // Searched columns, and a few that are not, with texts or Null.
        const QString family = searched[1].left(1);
        const QStringList others =
            kind == 4 ? QStringList{"x2", "z18", "z22"} : QStringList{family + "19", family + "20"};
        const QStringList written = searched + others;
        QMap<qint64, QVariantMap> documents;
        for (int d = 0; d < 120; ++d) {
            QVariantMap values;
            for (int n = random.bounded(0, 4); n > 0; --n)
                values.insert(written[random.bounded(int(written.size()))], randomText(random));
            documents.insert(insertRow(k.def.table, values), values);
        }
        k.set->close();
        k.set->open();

        const QStringList typed = {"abc",  "ABC",  "aBcX", "中文字", "单据 1", "a",   "中",  "ab",
                                   "文字", "%",    "a%b",  "_",      "a_c",    "'",   "a'b", "\"a",
                                   "xyz",  "Zz中", "   ",  "",       "ZZZZZ",  "据'", "b\"C"};
        for (const QString& text : typed) {
            SCOPED_TRACE(QStringLiteral("kind %1, text \"%2\"").arg(kind).arg(text).toStdString());
            QList<qint64> expected;
            for (auto it = documents.constEnd(); it != documents.constBegin();) {
                --it;
                bool found = text.isEmpty(); // an empty box lists every document
                for (const QString& column : searched)
                    found = found || contains(it->value(column), text);
                if (found)
                    expected << it.key();
            }
            k.searchFor(QStringLiteral("-")); // a change, whatever the text before
            k.searchFor(text);
            EXPECT_EQ(k.ids(), expected);
            // The file store narrows a text of three characters or more without wildcards
            // through its index; the server's planner picks its indexes itself.
            const bool narrowed = k.set->sql().contains(k.def.table + QStringLiteral("_search"));
            const bool narrowable = text.toUcs4().size() >= 3 && !text.contains('%') && !text.contains('_');
            EXPECT_EQ(narrowed, storeKind() == StoreKind::File && narrowable);
        }
    }
}
