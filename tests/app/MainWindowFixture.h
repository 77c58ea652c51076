#pragma once

#include "ScriptedPrompter.h"
#include "TempInstall.h"

#include <QByteArray>
#include <QMap>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

class TForm1;
class KindForm;

// The whole main window on a fresh installation folder, with the login answered by the test.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window (which opens or creates the store), runs its first show with the login
    // accepted and the activation, as the program does when it starts.
    void start(bool loginAccepted = true);
    // Shows the window, activates it and brings the tab with this caption to the front.
    void showTab(const QString& caption);
    KindForm* form(int kind) const;
    static qint64 insertRow(const QString& table, const QVariantMap& values);
    static QVariant stored(const QString& table, qint64 id, const QString& column);
    // Every file of the installation folder with its bytes: what a step must leave unchanged.
    QMap<QString, QByteArray> installedFiles() const;

    TempInstall install;
    ScriptedPrompter prompter;
    std::unique_ptr<TForm1> window;
    int loginRuns = 0;
};

// The same with the forms' own layouts, as an installation has them: every field at its place on
// the form.
class InstalledWindowTest : public MainWindowTest {
protected:
    void SetUp() override;
};
