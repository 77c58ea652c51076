/*
 * Builds each printing test's world. SetUp opens the database, makes q7 on table djmc with 单据名称 as
 * its key, and builds a TemplateStore that reports through report(), which sends failures to the
 * scripted prompter's error box. form() builds, shows and prepares a kind's form and keeps it in
 * `forms`. TearDown releases the forms, then the store (which was given q7's raw pointer), then
 * q7, and only then closes the database. templateRow and setTemplateRow reach the kind's djmc row
 * directly over the connection Database names.
 */
#include "PrintFixture.h"
#include "FormControls.h"

#include "common/AppError.h"
#include "databound/FieldCheck.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"
#include "kinds/OffsetFileLink.h"
#include "store/Database.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>

void PrintFixture::SetUp() {
    Database::open();
    q7 = std::make_unique<RecordSet>("q7");
    q7->setBaseTable("djmc", QStringLiteral("单据名称"));
    store = std::make_unique<TemplateStore>(q7.get(), report());
}

ErrorReport PrintFixture::report() {
    // The lambda captures `this`, so the store holding it must not outlive the fixture, which
    // TearDown ensures.
    return [this](const AppError& e) { prompter.showError(e.text()); };
}

void PrintFixture::TearDown() {
    forms.clear();
    store.reset();
    q7.reset();
    Database::close();
}

KindForm& PrintFixture::form(int kind) {
    const Catalogue::KindDef& def = Catalogue::kind(kind);
    auto f = std::make_unique<KindForm>(def);
    f->resize(1400, 900);
    f->show();
    // Lets the show and resize events be handled before the controls are filled.
    QApplication::processEvents();
    Controls::templateNameEdit(*f)->setText(def.templateName);
    attachOffsetFile(*f, report());
    Controls::hxEdit(*f)->setText(QStringLiteral("0"));
    Controls::zxEdit(*f)->setText(QStringLiteral("0"));
    // Each form sits behind its own unique_ptr, so growing the vector never moves a form and
    // references returned earlier stay valid.
    forms.push_back(std::move(f));
    return *forms.back();
}

QVariantList PrintFixture::templateRow(int kind) {
    QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
    q.prepare(QStringLiteral("select 横向, 纵向, 方向 from djmc where 单据名称=?"));
    q.addBindValue(Catalogue::kind(kind).templateName);
    q.exec();
    // No row for the template name gives an empty list rather than three null values.
    if (!q.next())
        return {};
    return {q.value(0), q.value(1), q.value(2)};
}

void PrintFixture::setTemplateRow(int kind, int hx, int zx, const QString& direction) {
    QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
    q.prepare(QStringLiteral("update djmc set 横向=?, 纵向=?, 方向=? where 单据名称=?"));
    q.addBindValue(hx);
    q.addBindValue(zx);
    q.addBindValue(direction);
    q.addBindValue(Catalogue::kind(kind).templateName);
    // ASSERT_TRUE in a void helper ends only this function; the calling test goes on, marked
    // failed.
    ASSERT_TRUE(q.exec());
}

QString PrintFixture::errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.text();
    }
    return QStringLiteral("<no error>");
}

void PrintFixture::fill(KindForm& form) {
    // n counts check boxes alone, so the first check box is checked, the second not, and so on;
    // names with no edit, memo or check box are skipped, and a memo named "abc" gets "ABCa ABCb
    // ABCc ABCd".
    int n = 0;
    for (const QString& name : form.def().printOrder) {
        if (FieldEdit* e = form.edit(name))
            e->setText(name.toUpper());
        else if (FieldMemo* m = form.memo(name))
            m->setPlainText(QStringLiteral("%1a %1b %1c %1d").arg(name.toUpper()));
        else if (FieldCheck* c = form.check(name))
            c->setChecked(n++ % 2 == 0);
    }
}
