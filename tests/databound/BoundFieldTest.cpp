#include "databound/BoundField.h"
#include "DataTestSupport.h"
#include "data/RecordSet.h"
#include "databound/DataSource.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QTest>

// A data source binds any control that implements BoundField, not only the three of the forms:
// a choice list written for this test shows the row, starts the edit on the user's key and
// stores the choice, with no change to the data source.
namespace {

class ChoiceField : public QComboBox, public BoundField {
public:
    explicit ChoiceField(QWidget* parent) : QComboBox(parent) { addItems({"甲", "乙", "丙"}); }

    QWidget* widget() override { return this; }
    QVariant value() const override { return currentText(); }
    void showValue(const QVariant& value) override {
        const int i = findText(value.toString());
        if (i != currentIndex())
            setCurrentIndex(i);
    }
    int caret() const override { return 0; }
    void restoreValue(const QVariant& value, int) override { setCurrentIndex(findText(value.toString())); }
    void listen(QObject* context, const Listener& listener) override {
        m_listener = listener;
        connect(this, &QComboBox::activated, context, listener.userEdited);
        connect(this, &QComboBox::currentIndexChanged, context, listener.changed);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        m_listener.aboutToUserEdit();
        QComboBox::keyPressEvent(e);
    }

private:
    Listener m_listener;
};

TEST_F(StoreTest, AnyBoundFieldShowsTheRowAndTakesTheUsersChange) {
    exec("insert into jk1 (e1) values (?)", {"甲"});
    exec("insert into jk1 (e1) values (?)", {"丙"});
    RecordSet set("jk1qry");
    set.setSql("select * from jk1 order by 编号");
    set.setBaseTable("jk1", "编号");
    DataSource source("jk1dst", &set);
    QWidget form;
    auto* choice = new ChoiceField(&form);
    source.bind(choice, "e1");
    form.show();

    set.open();
    EXPECT_EQ(choice->currentText(), "甲");
    set.setCurrentRow(1);
    EXPECT_EQ(choice->currentText(), "丙");
    EXPECT_EQ(set.state(), RecordSet::State::Browse); // showing a row starts no edit

    set.setCurrentRow(0);
    choice->setFocus();
    QTest::keyClick(choice, Qt::Key_Down);
    EXPECT_EQ(set.state(), RecordSet::State::Edit);
    EXPECT_EQ(choice->currentText(), "乙");
    EXPECT_EQ(set.value("e1").toString(), "乙");
    set.post();
    EXPECT_EQ(column("select e1 from jk1 order by 编号"), QStringList({"乙", "丙"}));
    set.close();
}

} // namespace
