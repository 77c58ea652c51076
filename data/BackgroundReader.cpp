#include "data/BackgroundReader.h"

#include "common/AppError.h"
#include "data/KeyedRead.h"
#include "serverstore/ServerStore.h"
#include "sql/StoreDialect.h"
#include "store/Database.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

BackgroundReader::BackgroundReader(const QString& connection, QObject* parent)
    : QObject(parent), m_connection(connection),
      m_own(connection + QStringLiteral("-reader-%1").arg(quintptr(this), 0, 16)) {
    m_thread = std::thread([this] { run(); });
}

BackgroundReader::~BackgroundReader() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_next.reset();
        if (m_running)
            m_running->stop();
    }
    m_wake.notify_one();
    m_thread.join();
}

quint64 BackgroundReader::start(const QString& sql, const QMap<QString, QVariant>& params,
                                const QString& table, const QString& keyColumn) {
    const quint64 dropped = m_waiting;
    auto feed = std::make_shared<KeyFeed>();
    // A reader never opens a file store the program has not opened (one moved aside as damaged,
    // or not there at all): its open would make a new, empty store in its place.
    QString refused;
    if (!QSqlDatabase::contains(m_connection) ||
        (StoreDialect::of(QSqlDatabase::database(m_connection, false)).openMakesStore() &&
         !QSqlDatabase::database(m_connection, false).isOpen()))
        refused = QStringLiteral("数据库未打开，无法执行此操作。");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_running)
            m_running->stop(); // the running read, if any
        m_running = feed;
        m_ready.reset();
        m_next = Job{++m_lastId, sql, params, table, keyColumn, feed, refused};
    }
    m_wake.notify_one();
    m_waiting = m_lastId;
    m_answered = false;
    m_failureTold = false;
    if (dropped)
        emit finished(dropped, false);
    return m_lastId;
}

void BackgroundReader::cancel() {
    const quint64 dropped = m_waiting;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_next.reset();
        if (m_running)
            m_running->stop();
    }
    m_waiting = 0;
    if (dropped)
        emit finished(dropped, false);
}

std::shared_ptr<SnapshotReader::Snapshot> BackgroundReader::waitReady() {
    if (!m_waiting || m_answered)
        return nullptr;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_told.wait(lock, [this] { return m_readyId == m_waiting || m_endedId == m_waiting; });
    if (m_readyId == m_waiting) {
        m_answered = true;
        return std::move(m_ready);
    }
    m_failureTold = true;
    throw AppError(m_endError);
}

// Runs on the owner's thread: an answer to a read that was replaced or stopped meanwhile is
// dropped (its end was told when it was replaced).
void BackgroundReader::answer(quint64 id, std::shared_ptr<SnapshotReader::Snapshot> snapshot) {
    if (id != m_waiting || m_answered)
        return;
    m_answered = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ready.reset();
    }
    emit ready(id, std::move(snapshot));
}

void BackgroundReader::end(quint64 id, const QString& error, bool stopped) {
    if (id != m_waiting)
        return;
    m_waiting = 0;
    if (!error.isEmpty() && !stopped && !m_failureTold)
        emit failed(id, error);
    emit finished(id, !stopped && error.isEmpty());
}

void BackgroundReader::run() {
    quint64 madeFor = 0; // the store generation the thread's connection was made for
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_next.has_value(); });
            if (m_quit)
                break;
            job = std::move(*m_next);
            m_next.reset();
        }
        QMetaObject::invokeMethod(
            this, [this, id = job.id] { emit started(id); }, Qt::QueuedConnection);
        read(job, madeFor);
    }
    if (QSqlDatabase::contains(m_own))
        QSqlDatabase::removeDatabase(m_own);
}

void BackgroundReader::read(const Job& job, quint64& madeFor) {
    auto snapshot = std::make_shared<SnapshotReader::Snapshot>();
    const auto handOver = [&] {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_readyId = job.id;
            m_ready = snapshot;
        }
        m_told.notify_all();
        QMetaObject::invokeMethod(
            this, [this, id = job.id, snapshot] { answer(id, snapshot); }, Qt::QueuedConnection);
    };
    QString error;
    try {
        if (!job.refused.isEmpty())
            throw AppError(job.refused);
        // A connection of the thread's own, made again when the program's was opened again
        // (another store, or the same file put back from a backup).
        if (QSqlDatabase::contains(m_own) && madeFor != Database::generation())
            QSqlDatabase::removeDatabase(m_own);
        if (!QSqlDatabase::contains(m_own)) {
            madeFor = Database::generation();
            QSqlDatabase::cloneDatabase(m_connection, m_own);
        }
        QSqlDatabase db = QSqlDatabase::database(m_own, false);
        if (!db.isValid()) // the program's own connection is not there either
            throw AppError(QStringLiteral("数据库未打开，无法执行此操作。"));
        ServerStore::revive(db);
        // The store's file went away since (a restore, a damaged store moved aside): it is not
        // made anew here.
        if (!db.isOpen() && StoreDialect::of(db).openMakesStore() && !QFileInfo::exists(db.databaseName()))
            throw AppError(QStringLiteral("数据库未打开，无法执行此操作。"));
        if (!db.isOpen() && !db.open())
            throw AppError(db.lastError().text());
        const SnapshotReader reader(db, m_connection);
        std::optional<SnapshotReader::Columns> shape;
        try {
            shape = KeyedRead::plan(reader, job.sql, job.params, job.table, job.keyColumn);
        } catch (const AppError&) {
            // Read whole, which reports what is wrong with the statement.
        }
        if (shape) {
            snapshot->columns = *shape;
            snapshot->keys = job.feed;
            const bool early = KeyedRead::readKeys(reader, job.sql, job.params, job.keyColumn, *job.feed,
                                                   firstScreen, handOver);
            job.feed->finish();
            if (!early)
                handOver();
        } else {
            snapshot->columns = reader.read(
                job.sql, job.params, [&](const RowStore::Builder& row) { snapshot->rows.append(row); },
                job.feed->stopFlag());
            handOver();
        }
    } catch (const AppError& e) {
        error = e.text();
        job.feed->finish(error);
    }
    const bool stopped = job.feed->stopped();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_endedId = job.id;
        m_endError = error;
    }
    m_told.notify_all();
    QMetaObject::invokeMethod(
        this, [this, id = job.id, error, stopped] { end(id, error, stopped); }, Qt::QueuedConnection);
}
