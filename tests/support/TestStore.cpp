/*
 * Prepares the store a test runs on. ServerDatabase makes a database with a name of its own on the
 * PostgreSQL test cluster over a shared maintenance connection, and drops it on destruction.
 * PrivateCluster drives the cluster script for a folder of its own. For the file store TestStore
 * does nothing; for the server store it makes a ServerDatabase and writes a database.ini naming it
 * into the installation folder. openOther gives a second connection to whichever store is in use.
 * Setup failures are kept as error text instead of failing at once.
 */
#include "TestStore.h"

#include "serverstore/ServerStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {

// Together with the process id this keeps database names apart within a process and across
// processes sharing the cluster: pid 4321's second database is "t4321_2".
std::atomic<int> g_counter{0};

QSqlDatabase adminConnection(const QString& host, const QString& database, const QString& name) {
    // A named connection is reused; it is closed when it targets another host or database, because
    // Qt applies new settings only at the next open.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (db.hostName() != host || db.databaseName() != database)
        db.close();
    db.setHostName(host);
    db.setDatabaseName(database);
    db.setUserName(QStringLiteral("postgres"));
    return db;
}

} // namespace

std::string storeKindName(const ::testing::TestParamInfo<StoreKind>& info) {
    // Gives the parameterised test names the suffix "File" or "Server".
    return info.param == StoreKind::File ? "File" : "Server";
}

QString ServerDatabase::clusterFolder() {
    return QStringLiteral(TRFP_TEST_PG_FOLDER);
}

QString ServerDatabase::clusterScript() {
    return QStringLiteral(TRFP_TEST_PG_SCRIPT);
}

// The folder is the run's cluster folder plus "-", the name and the pid, e.g. name "gone" with pid
// 4321 gives "<clusterFolder>-gone4321".
PrivateCluster::PrivateCluster(const QString& name)
    : m_folder(ServerDatabase::clusterFolder() +
               QStringLiteral("-%1%2").arg(name).arg(QCoreApplication::applicationPid())) {}

bool PrivateCluster::run(const char* action) const {
    // bash runs the script with the action and folder; exit code 0 is success.
    return QProcess::execute(QStringLiteral("bash"),
                             {ServerDatabase::clusterScript(), QString::fromLatin1(action), m_folder}) == 0;
}

ServerDatabase::ServerDatabase(const QString& socketFolder)
    : m_host(socketFolder.isEmpty() ? clusterFolder() : socketFolder) {
    // Without the cluster's socket file for port 5432 no connection is tried: m_name stays empty,
    // so the destructor does nothing.
    if (!QFile::exists(m_host + QStringLiteral("/.s.PGSQL.5432"))) {
        m_error = QStringLiteral("no PostgreSQL test cluster in %1: ctest starts it, or run "
                                 "tests/support/pgcluster.sh start %1")
                      .arg(m_host);
        return;
    }
    // The name is placed into SQL unquoted; it holds only "t", digits and "_", which is a valid
    // identifier.
    m_name = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_counter);
    QSqlDatabase admin =
        adminConnection(m_host, QStringLiteral("postgres"), QStringLiteral("test-maintenance"));
    if (!admin.open()) {
        m_error = admin.lastError().text();
        return;
    }
    QSqlQuery q(admin);
    if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' STRATEGY FILE_COPY")
                    .arg(m_name)))
        m_error = q.lastError().text();
}

ServerDatabase::~ServerDatabase() {
    // A name with an error means CREATE DATABASE failed, so there is nothing to drop.
    if (m_name.isEmpty() || !m_error.isEmpty())
        return;
    // This process's own connection to the database is closed and removed before the drop.
    if (QSqlDatabase::contains(QStringLiteral("test-own"))) {
        QSqlDatabase::database(QStringLiteral("test-own"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("test-own"));
    }
    QSqlDatabase admin =
        adminConnection(m_host, QStringLiteral("postgres"), QStringLiteral("test-maintenance"));
    admin.close(); // it may have lost a server that went away
    if (admin.open())
        QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    admin.close();
}

QByteArray ServerDatabase::ini() const {
    return QStringLiteral("[Database]\nDriver=postgresql\nHost=%1\nName=%2\nUser=postgres\n")
        .arg(m_host, m_name)
        .toUtf8();
}

void ServerDatabase::exec(const QString& sql, bool maintenance) const {
    QSqlDatabase db =
        maintenance ? adminConnection(m_host, QStringLiteral("postgres"), QStringLiteral("test-maintenance"))
                    : adminConnection(m_host, m_name, QStringLiteral("test-own"));
    // The connection is opened on first use; a failed ASSERT ends only this helper.
    if (!db.isOpen())
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

TestStore::TestStore(StoreKind kind, const QString& installFolder) : m_kind(kind), m_folder(installFolder) {
    // The file store needs no preparation here.
    if (kind != StoreKind::Server)
        return;
    m_server = std::make_unique<ServerDatabase>();
    // Without a cluster nothing is written, and error() passes on the reason.
    if (!m_server->error().isEmpty())
        return;
    QFile ini(installFolder + QStringLiteral("/database.ini"));
    // QFile::write returns -1 on failure, so a short write goes unreported.
    if (!ini.open(QIODevice::WriteOnly) || ini.write(m_server->ini()) < 0)
        ADD_FAILURE() << "cannot write database.ini";
}

QSqlDatabase TestStore::openOther(const QString& connection) const {
    // The server is reached with the same host, name and user as database.ini names.
    if (m_kind == StoreKind::Server) {
        ServerSettings s;
        s.host = m_server->host();
        s.name = m_server->name();
        s.user = QStringLiteral("postgres");
        ServerStore::open(connection, s);
        return QSqlDatabase::database(connection, false);
    }
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    other.setDatabaseName(m_folder + QStringLiteral("/trfp.db"));
    // A 5000 ms busy timeout makes SQLite wait up to 5 s for the other connection's lock instead
    // of failing at once.
    other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    EXPECT_TRUE(other.open()) << other.lastError().text().toStdString();
    return other;
}
