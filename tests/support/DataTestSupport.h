#pragma once

#include "TempInstall.h"
#include "TestStore.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

// The password column in a query's text as tests show it: a hash as "<hash>" (which password it
// hashes is checked with PasswordHash::matches), Null as "<null>".
inline const char* const kPasswordShown =
    "case when 密码 like '$argon2id$%' then '<hash>' else coalesce(密码, '<null>') end";

// The answer of PRAGMA integrity_check for the store file at `path`, read on a connection of its
// own as another program would open the file.
inline QString integrityOf(const QString& path) {
    QSqlDatabase check = QSqlDatabase::addDatabase("QSQLITE", "check");
    check.setDatabaseName(path);
    QString result;
    if (check.open()) {
        QSqlQuery q(check);
        if (q.exec("PRAGMA integrity_check") && q.next())
            result = q.value(0).toString();
    }
    check = QSqlDatabase();
    QSqlDatabase::removeDatabase("check");
    return result;
}

// A save cut off as by a power cut or a crash: runs the disabled test `test` of this program in a
// process of its own, with the installation folder `folder` in kKillTestFolder, waits until it
// says it saved (savedThenWait) and kills it with SIGKILL. The child test skips when run without
// the folder.
inline const char* const kKillTestFolder = "TRFP_KILL_TEST_FOLDER";
inline void savedThenWait() {
    std::fputs("saved\n", stdout);
    std::fflush(stdout);
    QThread::sleep(60);
}
inline void killAfterSave(const QString& test, const QString& folder) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kKillTestFolder, folder);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=" + test});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    while (!out.contains("saved\n") && child.waitForReadyRead(30000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("saved\n")) << out.constData();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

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

// A store that another copy of the program works on too, through the connection "other". A
// fixture closes its record sets in closeSets(), before that connection goes.
class OtherCopyTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(store->openOther("other").isOpen());
    }
    void TearDown() override {
        closeSets();
        QSqlDatabase::database("other", false).close();
        QSqlDatabase::removeDatabase("other");
        StoreTest::TearDown();
    }
    virtual void closeSets() {}
};
