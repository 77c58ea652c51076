#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

class DataSource;
class KindForm;
class RecordSet;
class QDate;

// The entry logic of the cheque tab: the amount in figures (z22) writes the amount in words (x1)
// in the language chosen with 英文 (yw) / 中文 (zw), and the date picker (szd) writes the picked
// date into the date field (z18). Every other cheque field is typed by hand.
//
// Words belong to the user once the user typed the amount, chose a language or edited them: they
// then go into the row being edited and are saved with it. When another cheque becomes current
// its words are recomputed in the current language and only shown: the cheque is not changed by
// being looked at, and a later save of other fields does not write them. A refresh of the same
// cheque (after a save, an edit starting, the list being read again) recomputes nothing, so words
// edited by hand stay on screen and are what prints.
class ChequeEntry : public QObject {
    Q_OBJECT
public:
    ChequeEntry(KindForm& form, RecordSet* jk4qry, DataSource* jk4dst, QObject* parent = nullptr);

    void z22Change();
    void ywClick();
    void zwClick();
    void szdChange(const QDate& picked);

    // The amount text read as a number, with the locale's decimal separator; nullopt when it is
    // not a number or beyond the range of a number.
    static std::optional<long double> parseAmount(const QString& text);

private:
    enum class Language { English, Chinese };
    // Which cheque the controls show: its key, or the place of a new one not yet saved.
    struct Cheque {
        QVariant key;
        int row = -1;
        bool operator==(const Cheque& other) const;
    };
    // Words shown for the current cheque without being its change, and the words the row held
    // when they were shown; they stay on screen as long as the row holds the same.
    struct ShownWords {
        QString stored;
        QString words;
    };

    Language language() const;
    // The words of the amount text; nullopt when there are none to write (empty or bad amount,
    // reported unless quiet).
    std::optional<QString> wordsOf(Language language, bool quiet) const;
    void languageChosen(Language language);
    void writeUsersWords(Language language);
    void showWords(const QString& words);
    void afterRefresh();
    Cheque currentCheque() const;
    QString storedWords() const;

    KindForm& m_form;
    RecordSet* m_set;
    DataSource* m_source;
    Cheque m_cheque;
    std::optional<ShownWords> m_shown;
};
