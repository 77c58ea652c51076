#include "cheque/ChequeEntry.h"

#include "amounts/AmountText.h"
#include "amounts/AmountToChinese.h"
#include "amounts/AmountToEnglish.h"
#include "common/AppError.h"
#include "common/AppTitle.h"
#include "common/Prompter.h"
#include "data/RecordSet.h"
#include "databound/DataSource.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"
#include "kinds/KindForm.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLocale>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <cmath>

ChequeEntry::ChequeEntry(KindForm& form, RecordSet* jk4qry, DataSource* jk4dst, QObject* parent)
    : QObject(parent), m_form(form), m_set(jk4qry), m_source(jk4dst) {
    connect(m_form.edit("z22"), &QLineEdit::textChanged, this, &ChequeEntry::z22Change);
    connect(m_source, &DataSource::refreshed, this, &ChequeEntry::afterRefresh);
    // A language becoming the chosen one rewrites the words; a click on the button that is
    // already chosen changes nothing, so words edited by hand stay.
    connect(m_form.englishRadio(), &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_followingCheque)
            ywClick();
    });
    connect(m_form.chineseRadio(), &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_followingCheque)
            zwClick();
    });
    m_set->setWriteCheck([this] {
        const QVariant amount = m_set->value(QStringLiteral("z22"));
        const QString problem = amountProblem(amount.isNull() ? QString() : amount.toString());
        if (!problem.isEmpty())
            throw AppError(QStringLiteral("%1，支票不能保存。请改正金额。").arg(problem));
    });
    // Every change of the picker's date by the user fills the date field: a pick in the calendar
    // (even of the date already shown), the arrow keys, the mouse wheel. The program sets it to
    // today at start with its signals blocked, which fills nothing.
    QDateEdit* picker = m_form.datePicker();
    QCalendarWidget* calendar = picker->calendarWidget();
    connect(calendar, &QCalendarWidget::clicked, this, &ChequeEntry::szdChange);
    connect(calendar, &QCalendarWidget::activated, this, &ChequeEntry::szdChange);
    connect(picker, &QDateEdit::dateChanged, this, &ChequeEntry::szdChange);
}

bool ChequeEntry::Cheque::operator==(const Cheque& other) const {
    if (!key.isNull() && !other.key.isNull())
        return key == other.key;
    // A new cheque keeps its place when it is saved and gets its key.
    return row == other.row && (key.isNull() || other.key.isNull());
}

ChequeEntry::Language ChequeEntry::language() const {
    return m_form.englishRadio()->isChecked() ? Language::English : Language::Chinese;
}

bool ChequeEntry::isChinese(const QString& words) {
    for (QChar c : words)
        if (c.script() == QChar::Script_Han)
            return true;
    return false;
}

std::optional<QString> ChequeEntry::wordsOf(const QString& amount, Language language, bool quiet) const {
    if (amount.isEmpty())
        return std::nullopt;
    const std::optional<long double> value = AmountText::parse(amount);
    if (!value) {
        if (!quiet)
            Prompter::current().showError(
                QStringLiteral("'%1' is not a valid floating point value").arg(amount));
        return std::nullopt;
    }
    if (language == Language::English) {
        // An amount beyond the routine's precision: it says so and writes nothing, and the words
        // field shows " ONLY." alone, so that no words of an earlier amount stand beside it.
        if (quiet && !(std::fabs(*value) < 1e18L - 0.005L))
            return std::nullopt;
        QString words;
        for (QChar c : AmountToEnglish(1, *value))
            words += (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 32) : c;
        return words + QStringLiteral(" ONLY.");
    }
    const QString words = AmountToChinese(double(*value));
    if (words.isEmpty()) {
        if (!quiet)
            Prompter::current().ask({AppTitle::application(), QStringLiteral("输入数字超出精度，不能转换！"),
                                     Prompter::Icon::Warning, Prompter::Buttons::Ok});
        return std::nullopt;
    }
    return words;
}

QString ChequeEntry::amountProblem(const QString& amount) const {
    if (amount.isEmpty() || wordsOf(amount, language(), true))
        return {};
    // A pasted page of text is named by its beginning.
    constexpr qsizetype kShown = 40;
    const QString shown = amount.size() > kShown ? amount.left(kShown) + QStringLiteral("…") : amount;
    if (!AmountText::parse(amount))
        return QStringLiteral("金额“%1”不是数字").arg(shown);
    return QStringLiteral("金额“%1”超出精度，不能写成大写金额").arg(shown);
}

void ChequeEntry::checkBeforePrint() const {
    const QString problem = amountProblem(m_form.edit("z22")->text());
    if (!problem.isEmpty())
        throw AppError(QStringLiteral("%1，支票不能打印。请改正金额。").arg(problem));
}

ChequeEntry::Cheque ChequeEntry::currentCheque() const {
    if (!m_set->isOpen() || m_set->currentRow() < 0)
        return {};
    return {m_set->value(QStringLiteral("编号")), m_set->currentRow()};
}

void ChequeEntry::z22Change() {
    // The amount a row brings with it is not typed: its words are the row's own.
    if (m_source->isRefreshing())
        return;
    if (const std::optional<QString> words = wordsOf(m_form.edit("z22")->text(), language(), false))
        m_form.memo("x1")->setPlainText(*words);
}

void ChequeEntry::afterRefresh() {
    const Cheque now = currentCheque();
    const bool another = !(now == m_cheque);
    m_cheque = now;
    // A stored cheque shows the words it was saved with; the language buttons say which they
    // are. A new cheque, or one saved without words, keeps the language chosen.
    if (!another || now.key.isNull())
        return;
    const QVariant stored = m_set->value(QStringLiteral("x1"));
    const QString words = stored.isNull() ? QString() : stored.toString();
    if (words.isEmpty())
        return;
    const QScopedValueRollback<bool> following(m_followingCheque, true);
    (isChinese(words) ? m_form.chineseRadio() : m_form.englishRadio())->setChecked(true);
}

void ChequeEntry::languageChosen(Language language) {
    if (m_form.edit("z22")->text().isEmpty())
        return;
    // Choosing a language is the user's change of the words: they go into the row being edited.
    if (m_set->isOpen())
        m_set->Edit();
    if (const std::optional<QString> words = wordsOf(m_form.edit("z22")->text(), language, false))
        m_form.memo("x1")->setPlainText(*words);
}

void ChequeEntry::ywClick() {
    languageChosen(Language::English);
}

void ChequeEntry::zwClick() {
    languageChosen(Language::Chinese);
}

void ChequeEntry::szdChange(const QDate& picked) {
    m_set->Edit(); // a new row when the table is empty
    FieldEdit* date = m_form.edit("z18");
    date->setFocus();
    date->setText(QLocale().toString(picked, QLocale::ShortFormat));
}
