#pragma once

#include "ScriptedPrompter.h"
#include "TempInstall.h"
#include "TestStore.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

class QWidget;
class RecordSet;

// A fresh store in a temporary installation folder (the file store, or in EveryStore<...> each
// store in turn), the account set as the main window makes it, and a scripted prompter.
class UsersFixture : public ::testing::Test {
protected:
    struct Account {
        QVariant name;
        QVariant password;
        QVariant job;
    };

    virtual StoreKind storeKind() const { return StoreKind::File; }
    void SetUp() override;
    // After the dialogs of the derived fixtures are gone.
    ~UsersFixture() override;

    // Replaces every account of the store (before the set is opened).
    void seed(const QList<Account>& accounts);
    // The stored accounts in table order, each as "用户|密码|职务" with "<null>" for Null and
    // "<hash>" for a hash (which password it was made of: storedPassword and PasswordHash).
    QStringList stored() const;
    // The 密码 column of the account at `row` in table order, as stored.
    QVariant storedPassword(int row) const;

    // Types text as a user does, one key press per character (Chinese included).
    static void type(QWidget* w, const QString& text);

    TempInstall install;
    ScriptedPrompter prompter;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<RecordSet> userqry;
};

class UsersOnEveryStore : public EveryStore<UsersFixture> {};
