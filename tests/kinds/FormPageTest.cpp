#include "FormControls.h"
#include "ScriptedPrompter.h"
#include "TempInstall.h"
#include "catalogue/Catalogue.h"
#include "common/AppError.h"
#include "common/IniFile.h"
#include "data/FieldValue.h"
#include "data/RecordSet.h"
#include "databound/DataSource.h"
#include "kinds/KindForm.h"
#include "kinds/LayoutFile.h"
#include "kinds/TemplateStore.h"
#include "page/RecordPage.h"
#include "store/Database.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

using Catalogue::ControlKind;
using Catalogue::FieldDef;

// A memo's text: paragraphs of words, one broken with CR LF, long enough to wrap in any box.
QString memoText(const QString& name, int words) {
    QStringList paragraphs;
    for (int p = 0; p < 3; ++p) {
        QStringList w;
        for (int i = 0; i < words; ++i)
            w << QStringLiteral("%1词%2").arg(name).arg(i * 7 + p);
        paragraphs << w.join(QLatin1Char(' '));
    }
    return paragraphs[0] + QStringLiteral("\r\n") + paragraphs[1] + QStringLiteral("\n") + paragraphs[2];
}

// Every field of a document filled: edits with a text of their own (some longer than their box),
// memos with wrapping paragraphs (the first memo of the first kind longer than a memo shows), check
// boxes ticked and not in turn, in the ways a store keeps a tick.
QHash<QString, QVariant> documentOf(const Catalogue::KindDef& def) {
    QHash<QString, QVariant> values;
    int n = 0;
    for (const FieldDef& f : def.fields) {
        switch (f.kind) {
        case ControlKind::Edit:
            values.insert(
                f.name,
                QStringLiteral("%1 的内容 %2").arg(f.name).arg(QString(n % 3 * 10, QLatin1Char('x'))));
            break;
        case ControlKind::Memo:
            values.insert(f.name,
                          memoText(f.name, def.number == 1 && f.name == def.printOrder.first() ? 4000 : 12));
            break;
        case ControlKind::Check:
            values.insert(f.name, n % 3 == 0   ? QVariant(1)
                                  : n % 3 == 1 ? QVariant(QStringLiteral("True"))
                                               : QVariant(0));
            break;
        case ControlKind::Marker:
            continue;
        }
        ++n;
    }
    return values;
}

const FieldDef* firstOf(const Catalogue::KindDef& def, ControlKind kind) {
    for (const QString& name : def.printOrder)
        if (const FieldDef* f = Catalogue::field(def, name); f && f->kind == kind)
            return f;
    return nullptr;
}

// Where the layout file below moves the first memo, and the face and size it gives the first edit.
QRect movedMemo(const FieldDef& memo) {
    return QRect(memo.pos + QPoint(30, 20), memo.size - QSize(60, -12));
}
const QString kEditFace = QStringLiteral("新宋体");
constexpr int kEditPoints = 14, kEditPixels = 19; // 14 points at 96 pixels per inch

class FormPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Database::open();
        q7 = std::make_unique<RecordSet>("q7");
        q7->setBaseTable("djmc", QStringLiteral("单据名称"));
        store = std::make_unique<TemplateStore>(q7.get(),
                                                [this](const AppError& e) { prompter.showError(e.text()); });
    }
    void TearDown() override {
        store.reset();
        q7.reset();
        Database::close();
    }

    void exec(const QString& sql, const QVariantList& values) {
        QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    }

    // Stores the document, the template row (offsets 3 and -2, 横向) and a layout file that moves
    // and resizes the first memo and gives the first edit another face and size.
    void store_(const Catalogue::KindDef& def, const QHash<QString, QVariant>& values) {
        QStringList columns, marks;
        QVariantList bound;
        for (auto it = values.begin(); it != values.end(); ++it) {
            columns << it.key();
            marks << QStringLiteral("?");
            bound << it.value();
        }
        exec(QStringLiteral("insert into %1 (%2) values (%3)")
                 .arg(def.table, columns.join(','), marks.join(',')),
             bound);
        exec(QStringLiteral("update djmc set 横向=3, 纵向=-2, 方向='横向' where 单据名称=?"),
             {def.templateName});
        ASSERT_TRUE(LayoutFile::writeBuiltinLayout(def));
        IniFile ini(LayoutFile::filePath(def.templateName));
        const FieldDef* memo = firstOf(def, ControlKind::Memo);
        const QRect moved = movedMemo(*memo);
        ini.writeInteger(memo->name, QStringLiteral("left"), moved.left());
        ini.writeInteger(memo->name, QStringLiteral("top"), moved.top());
        ini.writeInteger(memo->name, QStringLiteral("width"), moved.width());
        ini.writeInteger(memo->name, QStringLiteral("height"), moved.height());
        const FieldDef* edit = firstOf(def, ControlKind::Edit);
        ini.writeString(edit->name, QStringLiteral("name"), kEditFace);
        ini.writeInteger(edit->name, QStringLiteral("size"), kEditPoints);
        ini.save();
    }

    // The stored document as the record layer reads it, by column.
    QHash<QString, QVariant> read(const Catalogue::KindDef& def) {
        QSqlQuery q(QSqlDatabase::database(Database::connectionName()));
        q.exec(QStringLiteral("select * from %1").arg(def.table));
        QHash<QString, QVariant> row;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), q.value(i));
        return row;
    }

    TempInstall inst;
    ScriptedPrompter prompter;
    std::unique_ptr<RecordSet> q7;
    std::unique_ptr<TemplateStore> store;
};

void expectSameField(const PageField& record, const PageField& screen) {
    SCOPED_TRACE(screen.name.toStdString());
    EXPECT_EQ(record.name, screen.name);
    EXPECT_EQ(record.caption, screen.caption);
    EXPECT_EQ(record.kind, screen.kind);
    EXPECT_EQ(record.text, screen.text);
    EXPECT_EQ(record.rect, screen.rect);
    EXPECT_EQ(record.face(), screen.face());
    EXPECT_EQ(record.pixelHeight(), screen.pixelHeight());
    if (screen.kind == PageField::Kind::Memo) {
        EXPECT_EQ(record.wrapWidth, screen.wrapWidth);
        EXPECT_EQ(record.longText, screen.longText);
        EXPECT_EQ(record.lines(), screen.lines());
        EXPECT_EQ(record.lines(5), screen.lines(5));
    }
}

// A stored document's page made from its record alone, without a form or any window, is the page
// the form makes on screen showing the same document with the same template: field by field, with
// the layout file's places, sizes and fonts, and the memos' lines wrapped alike.
TEST_F(FormPageTest, PageFromTheRecordEqualsThePageOnScreen) {
    for (const Catalogue::KindDef& def : Catalogue::kinds()) {
        SCOPED_TRACE(def.templateName.toStdString());
        ASSERT_NO_FATAL_FAILURE(store_(def, documentOf(def)));

        ASSERT_TRUE(QApplication::allWidgets().isEmpty());
        RecordPage::Input input;
        input.values = read(def);
        input.isTrue = &FieldValue::isTrue;
        input.settings = {QStringLiteral("3"), QStringLiteral("-2"), FormOrientation::Paper::Portrait};
        input.leaveStub = input.crossing = def.cheque;
        const FormPage fromRecord = RecordPage::build(def, input);
        EXPECT_TRUE(QApplication::allWidgets().isEmpty());

        // The layout file counts: the moved memo and the edit's font, as the file says.
        const FieldDef* memo = firstOf(def, ControlKind::Memo);
        EXPECT_EQ(fromRecord.field(memo->name)->rect, movedMemo(*memo));
        const FieldDef* edit = firstOf(def, ControlKind::Edit);
        EXPECT_EQ(fromRecord.field(edit->name)->face(), kEditFace);
        EXPECT_EQ(fromRecord.field(edit->name)->pixelHeight(), kEditPixels);
        // Every kind's memo wraps; a check box is ticked where the kind has one.
        EXPECT_GT(fromRecord.field(memo->name)->lines().size(), 3);
        if (const FieldDef* check = firstOf(def, ControlKind::Check))
            EXPECT_EQ(fromRecord.field(check->name)->text, QStringLiteral("√"));

        KindForm form(def);
        Controls::templateNameEdit(form)->setText(def.templateName);
        store->LoadTemplate(form);
        RecordSet set(def.querySet);
        set.setSql(QStringLiteral("select * from %1").arg(def.table));
        DataSource source(def.dataSource, &set);
        form.bindFields(source);
        set.open();
        if (def.cheque) {
            Controls::crossingCheck(form)->setChecked(true);
            Controls::noStubCheck(form)->setChecked(true);
        }
        form.resize(1400, 900);
        form.show();
        QApplication::processEvents();
        const FormPage onScreen = form.page();

        EXPECT_EQ(fromRecord.kind, onScreen.kind);
        EXPECT_EQ(fromRecord.templateName, onScreen.templateName);
        EXPECT_EQ(fromRecord.settings, onScreen.settings);
        EXPECT_EQ(fromRecord.leaveStub, onScreen.leaveStub);
        EXPECT_EQ(fromRecord.crossing, onScreen.crossing);
        EXPECT_EQ(fromRecord.markerName, onScreen.markerName);
        EXPECT_EQ(fromRecord.crossingMark, onScreen.crossingMark);
        // The cheque's picture fills the panel, as wide as the window.
        if (!def.cheque)
            EXPECT_EQ(fromRecord.pictureRect, onScreen.pictureRect);
        ASSERT_EQ(fromRecord.fields.size(), onScreen.fields.size());
        for (int i = 0; i < onScreen.fields.size(); ++i)
            expectSameField(fromRecord.fields[i], onScreen.fields[i]);
    }
}

} // namespace
