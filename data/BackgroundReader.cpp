#include "data/BackgroundReader.h"

#include "common/AppError.h"
#include "data/Database.h"
#include "data/ServerStore.h"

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
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

quint64 BackgroundReader::start(const QString& sql, const QMap<QString, QVariant>& params) {
    const quint64 dropped = m_waiting;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_next = Job{++m_lastId, sql, params};
        m_stop = true; // the running read, if any; the thread clears it before the next
    }
    m_wake.notify_one();
    m_waiting = m_lastId;
    if (dropped)
        emit finished(dropped, false);
    return m_lastId;
}

void BackgroundReader::cancel() {
    const quint64 dropped = m_waiting;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_next.reset();
        m_stop = true;
    }
    m_waiting = 0;
    if (dropped)
        emit finished(dropped, false);
}

void BackgroundReader::answer(quint64 id, std::shared_ptr<SnapshotReader::Snapshot> snapshot,
                              const QString& error) {
    // Runs on the owner's thread: an answer to a read that was replaced or stopped meanwhile
    // is dropped (its end was told when it was replaced).
    if (id != m_waiting)
        return;
    m_waiting = 0;
    const bool completed = snapshot != nullptr;
    if (completed)
        emit ready(id, std::move(snapshot));
    else
        emit failed(id, error);
    emit finished(id, completed);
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
            m_stop = false;
        }
        QMetaObject::invokeMethod(
            this, [this, id = job.id] { emit started(id); }, Qt::QueuedConnection);
        auto snapshot = std::make_shared<SnapshotReader::Snapshot>();
        QString error;
        try {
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
            if (!db.isOpen() && !db.open())
                throw AppError(db.lastError().text());
            snapshot->columns =
                SnapshotReader(db, m_connection)
                    .read(
                        job.sql, job.params,
                        [&](const RowStore::Builder& row) { snapshot->rows.append(row); }, &m_stop);
        } catch (const AppError& e) {
            snapshot.reset();
            error = e.text();
        }
        if (m_stop)
            continue; // replaced or stopped: nobody waits for it
        QMetaObject::invokeMethod(
            this, [this, id = job.id, snapshot, error] { answer(id, snapshot, error); },
            Qt::QueuedConnection);
    }
    if (QSqlDatabase::contains(m_own))
        QSqlDatabase::removeDatabase(m_own);
}
