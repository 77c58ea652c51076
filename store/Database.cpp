#include "store/Database.h"

#include "common/AppError.h"
#include "common/InstallDir.h"
#include "common/RegularFile.h"
#include "serverstore/ServerStore.h"
#include "serverstore/StoreConfig.h"
#include "sql/Schema.h"
#include "sql/StoreDialect.h"
#include "store/DeskStore.h"
#include "store/PasswordUpgrade.h"
#include "store/StoreCheck.h"
#include "store/StoreDamaged.h"
#include "store/StoreFiles.h"
#include "store/StoreLock.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <atomic>

namespace {

std::atomic<quint64> g_generation{0};
bool g_templatesOnDesk = false;

QSqlDatabase connection() {
    // The connection may have been made for the server store before (a test run tries both).
    if (QSqlDatabase::contains(Database::connectionName()) &&
        StoreDialect::of(QSqlDatabase::database(Database::connectionName(), false)) != StoreDialect::file())
        QSqlDatabase::removeDatabase(Database::connectionName());
    if (!QSqlDatabase::contains(Database::connectionName()))
        return QSqlDatabase::addDatabase(StoreDialect::file().driverName(), Database::connectionName());
    return QSqlDatabase::database(Database::connectionName(), false);
}

// Closes the connection and reports `text`; the program goes on without a database.
[[noreturn]] void fail(QSqlDatabase& db, const QString& text) {
    db.close();
    StoreLock::release();
    throw AppError(text);
}

QList<Schema::DeclaredColumn> declaredColumns(QSqlDatabase& db, const QString& table) {
    QSqlQuery q(db);
    QList<Schema::DeclaredColumn> out;
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        return out;
    while (q.next())
        out.append({q.value(1).toString(), q.value(2).toString()});
    return out;
}

// A usertable without a key of its own (a store made before the accounts had one) gets one, the
// whole rebuild in one transaction, so that every account is kept or nothing changes. A store
// without the table at all is left as it is: the login reports it. Throws AppError with the
// store's message.
void upgradeUserTable(QSqlDatabase& db) {
    auto needsKey = [&db](QList<Schema::DeclaredColumn>& columns) {
        columns = declaredColumns(db, QStringLiteral("usertable"));
        if (columns.isEmpty())
            return false;
        for (const Schema::DeclaredColumn& c : columns)
            if (c.name.compare(Schema::keyColumn(), Qt::CaseInsensitive) == 0)
                return false;
        return true;
    };
    QList<Schema::DeclaredColumn> columns;
    if (!needsKey(columns))
        return;
    QSqlQuery q(db);
    const auto rollBack = [&q] {
        const QString text = q.lastError().text();
        q.finish();
        q.exec(QStringLiteral("ROLLBACK"));
        throw AppError(text);
    };
    // IMMEDIATE takes the write lock first: two copies starting together do not both rebuild.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        throw AppError(q.lastError().text());
    q.finish();
    if (needsKey(columns)) { // else the other copy was first
        for (const QString& sql : Schema::userKeyMigration(columns)) {
            if (!q.exec(sql))
                rollBack();
            q.finish();
        }
    }
    if (!q.exec(QStringLiteral("COMMIT")))
        rollBack();
}

// The plain passwords just replaced still sit in the log's older frames: the log is copied into
// the store and emptied. Another copy reading at this moment keeps it; its next start empties it.
void forgetOldPages(QSqlDatabase& db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// A damaged store is never used and never overwritten: it is moved aside and the window offers
// the newest backup. A file that is no database at all stays where it is, as before.
// A larger store is checked page by page after the start, on a thread of its own: reading
// every page of a million documents takes seconds, and the window would wait for them.
qint64 g_checkedAtOpen = 64 * 1024 * 1024;
bool g_checkLater = false;

void checkStore(QSqlDatabase& db, const QString& path) {
    const qint64 bytes = QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
    g_checkLater = bytes > g_checkedAtOpen;
    const StoreCheck::Outcome health =
        g_checkLater ? StoreCheck::lengthCheck(db, bytes) : StoreCheck::quickCheck(db);
    if (health.result == StoreCheck::Result::Sound)
        return;
    if (health.result == StoreCheck::Result::NotADatabase)
        fail(db, QStringLiteral("文件“%1”不是本程序可用的数据库：%2").arg(path, health.detail));
    db.close();
    StoreLock::release();
    const QString kept = StoreFiles::keepAside(path);
    throw StoreDamaged(QStringLiteral("数据库“%1”已损坏，不能使用：\n%2\n\n损坏的文件已改名保存为“%3”。")
                           .arg(path, health.detail, kept),
                       kept);
}

// A store made before the version row gets it; a store made by a newer program is not opened,
// since this one would not understand what it changed.
void checkVersion(QSqlDatabase& db, const QString& path) {
    const QString table = Schema::versionTable();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select \"version\" from \"%1\"").arg(table))) {
        q.finish();
        const QString cannot = QStringLiteral("无法在数据库“%1”中记下结构版本：").arg(path);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            fail(db, cannot + q.lastError().text());
        q.finish();
        QSqlQuery probe(db);
        const bool made = probe.exec(QStringLiteral("select 1 from \"%1\"").arg(table)); // another copy
        probe.finish();
        for (const QString& sql : made ? QStringList() : Schema::versionStatements()) {
            if (!q.exec(sql)) {
                const QString text = cannot + q.lastError().text();
                q.finish();
                q.exec(QStringLiteral("ROLLBACK"));
                fail(db, text);
            }
            q.finish();
        }
        if (!q.exec(QStringLiteral("COMMIT"))) {
            const QString text = cannot + q.lastError().text();
            q.exec(QStringLiteral("ROLLBACK"));
            fail(db, text);
        }
        return;
    }
    const int found = q.next() ? q.value(0).toInt() : 0;
    if (found > Schema::version())
        fail(db, Schema::newerVersionText(path, found));
}

// The server store, with this PC's own template settings beside it.
void openServerStore(const ServerSettings& server) {
    g_templatesOnDesk = true;
    // This PC's own template settings come first: they are there also while the server is not.
    DeskStore::open();
    ServerStore::open(Database::connectionName(), server);
    // Plain passwords on the server (copied from an older store, or written by an older
    // copy of the program) are hashed as on the file store.
    QSqlDatabase db = QSqlDatabase::database(Database::connectionName(), false);
    try {
        PasswordUpgrade::run(db, StoreDialect::server());
    } catch (const AppError& e) {
        fail(db,
             QStringLiteral("无法加密数据库“%1”中的用户密码：%2").arg(ServerStore::describe(db), e.text()));
    }
    try {
        DeskStore::takeOver(db);
    } catch (const AppError& e) {
        fail(db, QStringLiteral("无法把数据库“%1”的模板设置取到本机的“%2”：%3")
                     .arg(ServerStore::describe(db), InstallDir::file(DeskStore::fileName()), e.text()));
    }
}

// What must hold before the file store at `path` is opened at all.
void checkBeforeOpening(const QString& path) {
    // WAL journaling keeps its two side files beside the database, so the folder itself must
    // be writable even when the database exists. A probe file tells the truth also for root.
    const QString folder = InstallDir::path();
    {
        QTemporaryFile probe(folder + QStringLiteral("/.trfp-probe-XXXXXX"));
        if (!probe.open())
            throw AppError(QStringLiteral("无法在文件夹“%1”中写入文件，数据库不能打开：%2")
                               .arg(folder, probe.errorString()));
    }

    // A damaged store moved aside and not yet replaced by a backup: no new, empty store takes its
    // place unseen. Every start says so and offers the backups again.
    if (!QFileInfo::exists(path)) {
        const QString kept = StoreFiles::keptAside(path);
        if (!kept.isEmpty())
            throw StoreDamaged(QStringLiteral("数据库“%1”已损坏，已改名保存为“%2”，还没有用备份恢复。\n"
                                              "（要改用一个新的空数据库，请先把“%2”移到别的文件夹。）")
                                   .arg(path, kept),
                               kept);
    }
    // SQLite would wait for ever on a pipe in place of the store or its log.
    for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"),
                                path + QStringLiteral("-journal")}) {
        const QString notRegular = RegularFile::check(file);
        if (!notRegular.isEmpty())
            throw AppError(QStringLiteral("数据库不能打开：“%1”%2。").arg(file, notRegular));
    }
}

// The connection to the file, owner-only, under the shared lock.
QSqlDatabase openFile(const QString& path) {
    // Held while the connection is open: a restore by another copy waits for it, and this open
    // waits for a restore that another copy is making.
    StoreLock::share(path);
    StoreFiles::restrict(path);

    QSqlDatabase db = connection();
    db.setDatabaseName(path);
    // Another copy of the program may hold the write lock for a moment: wait rather than fail.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        fail(db, QStringLiteral("无法打开数据库“%1”：%2").arg(path, db.lastError().text()));
    return db;
}

// Sets the connection's journaling and writing. Returns whether the store holds nothing yet (a
// missing or empty file).
bool prepareConnection(QSqlDatabase& db, const QString& path) {
    const QString notADatabase = QStringLiteral("文件“%1”不是本程序可用的数据库：").arg(path);
    int objects = 0;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select count(*) from sqlite_master")) || !q.next())
            fail(db, notADatabase + q.lastError().text());
        objects = q.value(0).toInt();
    }
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next())
            fail(db, notADatabase + q.lastError().text());
    }
    {
        // When 保存 returns, the document is on the disk: every commit waits for the log to reach
        // it, so that neither a killed program nor a power cut loses a saved document.
        // Deleted documents and replaced passwords are overwritten with zeros, not left in the
        // file's free space for anyone who copies it.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA synchronous=FULL")) ||
            !q.exec(QStringLiteral("PRAGMA secure_delete=ON")))
            fail(db, notADatabase + q.lastError().text());
    }
    return objects == 0;
}

// The whole schema in one transaction, so that a failure leaves no half-made store behind.
void createSchema(QSqlDatabase& db, const QString& path) {
    const QString cannotCreate = QStringLiteral("无法创建数据库“%1”：").arg(path);
    if (!db.transaction())
        fail(db, cannotCreate + db.lastError().text());
    for (const QString& sql : Schema::createStatements()) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            const QString text = cannotCreate + q.lastError().text();
            q.finish();
            db.rollback();
            fail(db, text);
        }
    }
    if (!db.commit()) {
        const QString text = cannotCreate + db.lastError().text();
        db.rollback();
        fail(db, text);
    }
}

// A store of an older program gets what this one needs: the accounts' key, hashed passwords and
// the version row.
void upgradeOlderStore(QSqlDatabase& db, const QString& path) {
    try {
        upgradeUserTable(db);
    } catch (const AppError& e) {
        fail(db, QStringLiteral("无法升级数据库“%1”的用户表：%2").arg(path, e.text()));
    }
    int hashed = 0;
    try {
        hashed = PasswordUpgrade::run(db, StoreDialect::file());
    } catch (const AppError& e) {
        fail(db, QStringLiteral("无法加密数据库“%1”中的用户密码：%2").arg(path, e.text()));
    }
    if (hashed > 0)
        forgetOldPages(db);
    checkVersion(db, path);
}

} // namespace

void Database::open(const SearchIndex::Progress& indexProgress) {
    close();
    g_templatesOnDesk = false;
    // database.ini beside the executable chooses a database server instead of the file.
    if (const std::optional<ServerSettings> server = StoreConfig::read()) {
        openServerStore(*server);
        return;
    }
    const QString path = InstallDir::file(fileName());
    checkBeforeOpening(path);
    QSqlDatabase db = openFile(path);
    // Opening does not read the file; the check shows whether it is a sound database at all.
    checkStore(db, path);
    if (prepareConnection(db, path))
        createSchema(db, path);
    upgradeOlderStore(db, path);
    // A store without the index (a new one, or one from before it) is still used at once when
    // the index cannot be made or its build is stopped: searches then read whole tables.
    SearchIndex::build(db, indexProgress);
}

bool Database::checkAfterStart() {
    return g_checkLater && isOpen() && !isServer();
}

void Database::setCheckedAtOpen(qint64 bytes) {
    g_checkedAtOpen = bytes;
}

quint64 Database::generation() {
    return g_generation.load();
}

QString Database::templateConnection() {
    return g_templatesOnDesk ? DeskStore::connectionName() : connectionName();
}

void Database::close() {
    ++g_generation;
    DeskStore::close();
    if (QSqlDatabase::contains(connectionName()))
        QSqlDatabase::database(connectionName(), false).close();
    StoreLock::release();
}

StoreDialect Database::dialect() {
    return QSqlDatabase::contains(connectionName())
               ? StoreDialect::of(QSqlDatabase::database(connectionName(), false))
               : StoreDialect::file();
}

bool Database::isServer() {
    return dialect().isServer();
}

bool Database::isOpen() {
    return QSqlDatabase::contains(connectionName()) &&
           QSqlDatabase::database(connectionName(), false).isOpen();
}
