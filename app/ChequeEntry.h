#pragma once

#include <QObject>
#include <QString>
#include <optional>

class DataSource;
class KindForm;
class RecordSet;
class QDate;

// The entry logic of the cheque tab: the amount in figures (z22) writes the amount in words (x1)
// in the language chosen with 英文 (yw) / 中文 (zw), and the date picker (szd) writes the picked
// date into the date field (z18). Every other cheque field is typed by hand.
class ChequeEntry : public QObject {
    Q_OBJECT
public:
    ChequeEntry(KindForm& form, RecordSet* jk4qry, DataSource* jk4dst, QObject* parent = nullptr);

    void z22Change();
    void ywClick();
    void zwClick();
    void szdChange(const QDate& picked);

    // The amount text read as a number, with the locale's decimal separator; nullopt when it is
    // not a number.
    static std::optional<long double> parseAmount(const QString& text);

private:
    enum class Language { English, Chinese };
    void writeWords(Language language, bool quiet = false);
    void afterRefresh();

    KindForm& m_form;
    RecordSet* m_set;
    DataSource* m_source;
    // Set when the amount's words were written while the controls showed a row, so that the
    // words are not computed twice for one change of row.
    bool m_ranInRefresh = false;
};
