#pragma once

#include "TempInstall.h"
#include "backup/BackupCatalog.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

// A store in a temporary installation folder, opened as the program opens it, with helpers to
// write documents and to read a backup's copy through a connection of its own.
class BackupFixture : public ::testing::Test {
protected:
    BackupFixture();
    ~BackupFixture() override;

    static void exec(const QString& sql, const QVariantList& values = {},
                     const QString& connection = QStringLiteral("cnn"));
    static QStringList column(const QString& sql, const QString& connection = QStringLiteral("cnn"));
    // The first column of a query on another file, read through a connection of its own.
    static QStringList columnOf(const QString& file, const QString& sql);
    // Unix mode bits of a file or folder, -1 when missing.
    static int modeOf(const QString& path);

    TempInstall install;
};
