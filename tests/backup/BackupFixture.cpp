/*
 * Opens the program's store before each test and closes it after. exec and column run SQL on a
 * named connection (the store's by default), columnOf reads another file through a short-lived
 * read-only connection, and modeOf reports permission bits.
 */
#include "BackupFixture.h"

#include "store/Database.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <sys/stat.h>

BackupFixture::BackupFixture() {
    Database::open();
}

BackupFixture::~BackupFixture() {
    Database::close();
}

void BackupFixture::exec(const QString& sql, const QVariantList& values, const QString& connection) {
    QSqlQuery q(QSqlDatabase::database(connection));
    // ASSERT in a void helper returns from exec on failure, so a failed prepare skips binding and
    // running.
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant& v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

QStringList BackupFixture::column(const QString& sql, const QString& connection) {
    QSqlQuery q(QSqlDatabase::database(connection));
    // EXPECT rather than ASSERT, since this returns a value; a failed query gives an empty list.
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList BackupFixture::columnOf(const QString& file, const QString& sql) {
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "copy");
        db.setDatabaseName(file);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        EXPECT_TRUE(db.open());
        out = column(sql, "copy");
        db.close();
    }
    // Runs after the block so no handle to "copy" is still alive when it is removed.
    QSqlDatabase::removeDatabase("copy");
    return out;
}

int BackupFixture::modeOf(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // Keeps only the permission bits: a regular file with mode 0100600 gives 0600.
    return int(st.st_mode & 0777);
}
