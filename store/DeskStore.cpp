/*
 * Keeps this PC's own template rows in a small SQLite file beside the program. open closes any
 * earlier connection, refuses a file that is not a regular file, and reuses or adds the named
 * connection. It then opens the file with a busy wait and runs the template table statement.
 * takeOver copies the server's djmc rows into that file in one transaction, skipping rows the file
 * already has. Every failure in open goes through fail, which closes the connection and names the
 * file.
 */
#include "store/DeskStore.h"

#include "common/AppError.h"
#include "common/InstallDir.h"
#include "common/RegularFile.h"
#include "sql/Schema.h"
#include "sql/StoreDialect.h"
#include "store/StoreFiles.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

QString path() {
    return InstallDir::file(DeskStore::fileName());
}

[[noreturn]] void fail(const QString& text) {
    DeskStore::close();
    throw AppError(QStringLiteral("无法打开本机的模板设置“%1”：%2").arg(path(), text));
}

} // namespace

void DeskStore::open() {
    close();
    const QString file = path();
    // An empty text means the path is usable; any other text is the reason the file was refused.
    const QString notRegular = RegularFile::check(file);
    if (!notRegular.isEmpty())
        fail(notRegular);
    StoreFiles::restrict(file);
    // The named connection is kept between opens; only its file and options are set again.
    QSqlDatabase db = QSqlDatabase::contains(connectionName())
                          ? QSqlDatabase::database(connectionName(), false)
                          : QSqlDatabase::addDatabase(StoreDialect::file().driverName(), connectionName());
    db.setDatabaseName(file);
    // Two copies of the program on one PC share the file; one waits while the other writes.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        fail(db.lastError().text());
    QSqlQuery q(db);
    // This runs at every open, also on a file that already holds the table.
    if (!q.exec(Schema::templateTableStatement(true)))
        fail(q.lastError().text());
}

void DeskStore::takeOver(QSqlDatabase& server) {
    QSqlDatabase desk = QSqlDatabase::database(connectionName(), false);
    const QString columns = QStringLiteral("单据名称, 单据图片, 横向, 纵向, 方向");
    QSqlQuery from(server);
    from.setForwardOnly(true);
    if (!from.exec(QStringLiteral("select %1 from djmc").arg(columns)))
        throw AppError(from.lastError().text());
    if (!desk.transaction())
        throw AppError(desk.lastError().text());
    QSqlQuery to(desk);
    // With "or ignore", a row the file already holds makes the insert do nothing, so this PC's own
    // row stays.
    to.prepare(QStringLiteral("insert or ignore into djmc (%1) values (?, ?, ?, ?, ?)").arg(columns));
    while (from.next()) {
        // The five values are bound in the order of the five columns named above.
        for (int i = 0; i < 5; ++i)
            to.addBindValue(from.value(i));
        if (!to.exec()) {
            const QString text = to.lastError().text();
            desk.rollback();
            throw AppError(text);
        }
    }
    // A read that breaks off ends next() like the last row; lastError tells the two apart, so a
    // partial copy is rolled back rather than committed.
    if (from.lastError().isValid() || !desk.commit()) {
        const QString text = from.lastError().isValid() ? from.lastError().text() : desk.lastError().text();
        desk.rollback();
        throw AppError(text);
    }
}

void DeskStore::close() {
    if (QSqlDatabase::contains(connectionName()))
        QSqlDatabase::database(connectionName(), false).close();
}
