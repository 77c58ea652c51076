#pragma once

#include "ScriptedPrompter.h"
#include "TempInstall.h"
#include "TestStore.h"
#include "catalogue/Catalogue.h"

#include <QVariantMap>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

class DataSource;
class KindForm;
class KindRecords;
class ListTab;
class QLineEdit;
class QTabWidget;
class RecordGrid;
class RecordSet;

// One document kind as the main window builds it: its form tab and (for the trade forms) its
// list tab in a tab widget of a window of their own, the record set opened on the kind's table
// of `connection`, the data source binding every field control, and the kind's records object.
class KindUnderTest {
public:
    explicit KindUnderTest(int number, const QString& connection = QStringLiteral("cnn"));
    ~KindUnderTest();

    const Catalogue::KindDef& def;
    std::unique_ptr<RecordSet> set; // outlives the widgets bound to it
    QWidget window;
    QTabWidget* tabs = nullptr;
    KindForm* form = nullptr;
    ListTab* list = nullptr; // nullptr for the cheque
    DataSource* dst = nullptr;
    KindRecords* records = nullptr;

    RecordGrid* grid() const;
    QLineEdit* search() const;
    // Types `text` into the search box (replacing what it holds) and waits for the result.
    void searchFor(const QString& text);
    // Waits until the newest search has shown its result.
    void waitForSearch();
    // Shows the window, makes it active and brings the given page to the front.
    void showForm();
    void showList();
    // The list grid shown with the keyboard focus on the first cell of the set's current row.
    void focusGrid();
    // 编号 of every row of the set, in the set's order.
    QList<qint64> ids() const;
    // The grid and the set agree on the current row.
    void expectInStep() const;
};

// A fresh store, the file store or in EveryStore<...> each store in turn.
class RecordsTest : public ::testing::Test {
protected:
    virtual StoreKind storeKind() const { return StoreKind::File; }
    void SetUp() override;
    void TearDown() override;

    // Inserts a row into a record table and returns its 编号.
    static qint64 insertRow(const QString& table, const QVariantMap& values,
                            const QString& connection = QStringLiteral("cnn"));
    static QVariant stored(const QString& table, qint64 id, const QString& column);
    static QList<qint64> storedIds(const QString& table);

    TempInstall install;
    ScriptedPrompter prompter;
    std::unique_ptr<TestStore> store;
};

class RecordsOnEveryStore : public EveryStore<RecordsTest> {};
