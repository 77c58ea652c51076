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
// Words are written only when the user types the amount or chooses a language; they then go into
// the cheque being edited and are saved with it. A stored cheque that becomes current shows its
// words as they were saved, and the language buttons follow them (中文 for words with Chinese
// characters, 英文 for any other), so that a cheque prints again exactly as it was saved, words
// edited by hand included. A new cheque keeps the language chosen.
//
// Figures and words must not disagree on paper: a cheque whose amount is not a number, or too
// large to be written in words, is neither saved (by 保存, a move to another cheque, a search or
// the question at close) nor printed or exported; it stays on the form being edited.
class ChequeEntry : public QObject {
    Q_OBJECT
public:
    ChequeEntry(KindForm& form, RecordSet* jk4qry, DataSource* jk4dst, QObject* parent = nullptr);

    void z22Change();
    void ywClick();
    void zwClick();
    void szdChange(const QDate& picked);

    // Throws AppError when the cheque the form shows must not be printed or exported.
    void checkBeforePrint() const;

    // Whether stored words are Chinese: they hold a Chinese character.
    static bool isChinese(const QString& words);

private:
    enum class Language { English, Chinese };
    // Which cheque the controls show: its key, or the place of a new one not yet saved.
    struct Cheque {
        QVariant key;
        int row = -1;
        bool operator==(const Cheque& other) const;
    };

    Language language() const;
    // The words of `amount`; nullopt when there are none to write (empty, not a number, too
    // large), reported unless quiet.
    std::optional<QString> wordsOf(const QString& amount, Language language, bool quiet) const;
    // Why a cheque with `amount` cannot be kept or printed; empty when it can. A cheque without
    // an amount is no disagreement.
    QString amountProblem(const QString& amount) const;
    void languageChosen(Language language);
    void afterRefresh();
    Cheque currentCheque() const;

    KindForm& m_form;
    RecordSet* m_set;
    DataSource* m_source;
    Cheque m_cheque;
    bool m_followingCheque = false; // the language buttons are set to a stored cheque's words
};
