#pragma once

#include <QSqlDatabase>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// The two stores the program can keep its data in: the file beside the executable, or a
// database on a PostgreSQL server (the private cluster of the test run).
enum class StoreKind { File, Server };

std::string storeKindName(const ::testing::TestParamInfo<StoreKind>& info);

// Runs every test of a fixture EveryStore<...> once on each store.
#define TRFP_ON_EVERY_STORE(Fixture)                                                                         \
    INSTANTIATE_TEST_SUITE_P(Stores, Fixture, ::testing::Values(StoreKind::File, StoreKind::Server),         \
                             storeKindName)

// A fixture `Base` (whose store is chosen by the virtual storeKind()) made into one that runs on
// the store of its parameter.
template <class Base> class EveryStore : public Base, public ::testing::WithParamInterface<StoreKind> {
protected:
    StoreKind storeKind() const override { return this->GetParam(); }
};

// A database of its own on a PostgreSQL cluster, dropped again at the end.
class ServerDatabase {
public:
    // `socketFolder` is the cluster's socket folder; by default the test run's cluster.
    explicit ServerDatabase(const QString& socketFolder = QString());
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    // Empty when the database was made; otherwise why not.
    QString error() const { return m_error; }
    QString name() const { return m_name; }
    QString host() const { return m_host; }
    // database.ini naming it, as a clerk would write it.
    QByteArray ini() const;
    // A statement on a connection of the test's own, to the database or (`maintenance`) to the
    // cluster; an error fails the test.
    void exec(const QString& sql, bool maintenance = false) const;

    // The cluster of the test run, its socket folder; and the script that starts and stops one.
    static QString clusterFolder();
    static QString clusterScript();

private:
    QString m_host;
    QString m_name;
    QString m_error;
};

// A cluster of the test's own, for a test that takes its server away: the test run's cluster is
// shared by the test programs running beside it. Stopped and removed with the object.
class PrivateCluster {
public:
    // `name` tells the folder apart from the other private clusters of the test run.
    explicit PrivateCluster(const QString& name);
    ~PrivateCluster() { run("stop"); }
    PrivateCluster(const PrivateCluster&) = delete;
    PrivateCluster& operator=(const PrivateCluster&) = delete;

    QString folder() const { return m_folder; }
    // The cluster script's actions: "start", "pause" (the server stops answering), "resume".
    bool run(const char* action) const;

private:
    QString m_folder;
};

// The store a test works on, made ready in the installation folder before the program opens it.
class TestStore {
public:
    TestStore(StoreKind kind, const QString& installFolder);
    StoreKind kind() const { return m_kind; }
    // Empty when ready; otherwise why not (no cluster to work on).
    QString error() const { return m_server ? m_server->error() : QString(); }
    ServerDatabase* server() const { return m_server.get(); }
    // A second connection to the same store, as another copy of the program on another machine
    // has it.
    QSqlDatabase openOther(const QString& connection) const;

private:
    StoreKind m_kind;
    QString m_folder;
    std::unique_ptr<ServerDatabase> m_server;
};
