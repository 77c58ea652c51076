#pragma once

#include "TempInstall.h"
#include "TestStore.h"
#include "data/Database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

// The password column in a query's text as tests show it: a hash as "<hash>" (which password it
// hashes is checked with PasswordHash::matches), Null as "<null>".
inline const char* const kPasswordShown =
    "case when 密码 like '$argon2id$%' then '<hash>' else coalesce(密码, '<null>') end";

// A fresh store in a temporary installation folder, opened as the program opens it: the file
// store, or in EveryStore<...> each store in turn.
class StoreTest : public ::testing::Test {
protected:
    virtual StoreKind storeKind() const { return StoreKind::File; }
    void SetUp() override {
        store = std::make_unique<TestStore>(storeKind(), install.path());
        ASSERT_TRUE(store->error().isEmpty()) << store->error().toStdString();
        Database::open();
    }
    void TearDown() override { Database::close(); }

    static QSqlDatabase db(const QString& connection = Database::connectionName()) {
        return QSqlDatabase::database(connection, false);
    }
    // Runs a statement on the program's connection; fails the test on an error.
    static void exec(const QString& sql, const QVariantList& values = {},
                     const QString& connection = Database::connectionName()) {
        QSqlQuery q(db(connection));
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // The first column of every row of a query, Null shown as "<null>".
    static QStringList column(const QString& sql) {
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QStringList out;
        while (q.next())
            out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
        return out;
    }

    TempInstall install;
    std::unique_ptr<TestStore> store;
};
