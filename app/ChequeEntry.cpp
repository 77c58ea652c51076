#include "ChequeEntry.h"

#include "AmountToChinese.h"
#include "AmountToEnglish.h"
#include "AppTitle.h"
#include "DataSource.h"
#include "FieldEdit.h"
#include "FieldMemo.h"
#include "KindForm.h"
#include "Prompter.h"
#include "RecordSet.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>
#include <charconv>

ChequeEntry::ChequeEntry(KindForm& form, RecordSet* jk4qry, DataSource* jk4dst, QObject* parent)
    : QObject(parent), m_form(form), m_set(jk4qry), m_source(jk4dst) {
    connect(m_form.edit("z22"), &QLineEdit::textChanged, this, &ChequeEntry::z22Change);
    // The words follow the row that becomes current even when its amount reads the same as the
    // last one's (its words may be stored in the other language).
    connect(m_source, &DataSource::refreshed, this, &ChequeEntry::afterRefresh);
    // A language becoming the chosen one rewrites the words; a click on the button that is
    // already chosen changes nothing, so words edited by hand stay.
    connect(m_form.englishRadio(), &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ywClick();
    });
    connect(m_form.chineseRadio(), &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            zwClick();
    });
    // A pick in the calendar is the user's choice even when it is the date already shown;
    // setting the picker from the program (today, at start) fills nothing.
    QCalendarWidget* calendar = m_form.datePicker()->calendarWidget();
    connect(calendar, &QCalendarWidget::clicked, this, &ChequeEntry::szdChange);
    connect(calendar, &QCalendarWidget::activated, this, &ChequeEntry::szdChange);
}

std::optional<long double> ChequeEntry::parseAmount(const QString& text) {
    const QString point = QLocale().decimalPoint();
    QString t = text.trimmed();
    // Only the locale's separator counts as the decimal point; a '.' in a locale that writes ','
    // is not a number, as a stray character would not be.
    if (point != QLatin1String(".")) {
        if (t.contains(QLatin1Char('.')))
            return std::nullopt;
        t.replace(point, QLatin1String("."));
    }
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    const QByteArray ascii = t.toLatin1();
    const char* begin = ascii.constData();
    if (*begin == '+')
        ++begin; // from_chars takes no plus sign
    long double value = 0;
    const auto [end, ec] = std::from_chars(begin, ascii.constData() + ascii.size(), value);
    if (ec == std::errc::result_out_of_range)
        return std::numeric_limits<long double>::infinity() * (*begin == '-' ? -1 : 1);
    if (ec != std::errc() || end != ascii.constData() + ascii.size())
        return std::nullopt;
    return value;
}

void ChequeEntry::writeWords(Language language, bool quiet) {
    const QString amount = m_form.edit("z22")->text();
    if (amount.isEmpty())
        return;
    const std::optional<long double> value = parseAmount(amount);
    if (!value) {
        if (quiet)
            return;
        Prompter::current().showError(QStringLiteral("'%1' is not a valid floating point value").arg(amount));
        return;
    }
    QString words;
    if (language == Language::English) {
        // An amount beyond the routine's precision: it says so and writes nothing, and the words
        // field shows " ONLY." alone, so that no words of an earlier amount stand beside it.
        const QString english = AmountToEnglish(1, *value);
        for (QChar c : english)
            words += (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 32) : c;
        words += QStringLiteral(" ONLY.");
    } else {
        words = AmountToChinese(double(*value));
        if (words.isEmpty()) {
            if (quiet)
                return;
            Prompter::current().ask({AppTitle::application(), QStringLiteral("输入数字超出精度，不能转换！"),
                                     Prompter::Icon::Warning, Prompter::Buttons::Ok});
            return;
        }
    }
    m_form.memo("x1")->setPlainText(words);
}

void ChequeEntry::z22Change() {
    if (m_source->isRefreshing())
        m_ranInRefresh = true;
    writeWords(m_form.englishRadio()->isChecked() ? Language::English : Language::Chinese);
}

void ChequeEntry::afterRefresh() {
    // Quiet: a stored amount that is not a number was reported when its text was shown.
    if (!m_ranInRefresh)
        writeWords(m_form.englishRadio()->isChecked() ? Language::English : Language::Chinese, true);
    m_ranInRefresh = false;
}

void ChequeEntry::ywClick() {
    writeWords(Language::English);
}

void ChequeEntry::zwClick() {
    writeWords(Language::Chinese);
}

void ChequeEntry::szdChange(const QDate& picked) {
    m_set->Edit(); // a new row when the table is empty
    FieldEdit* date = m_form.edit("z18");
    date->setFocus();
    date->setText(QLocale().toString(picked, QLocale::ShortFormat));
}
