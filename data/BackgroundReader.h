#pragma once

#include "data/SnapshotReader.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Reads the rows of a statement on a thread of its own, on a connection of its own to the store
// of a Qt SQL connection, so that the window goes on answering while a search reads a large
// table. Only the newest read counts: starting one stops the one still running and drops any
// that waits. The answer arrives on the thread that owns this object.
class BackgroundReader : public QObject {
    Q_OBJECT
public:
    explicit BackgroundReader(const QString& connection, QObject* parent = nullptr);
    ~BackgroundReader() override;

    // Returns the number of the read, which its answer carries.
    quint64 start(const QString& sql, const QMap<QString, QVariant>& params);
    // Stops the running read; its answer never arrives.
    void cancel();
    // A read was started and its answer has not arrived yet.
    bool busy() const { return m_waiting != 0; }

signals:
    // The read `id` has begun on the reading thread.
    void started(quint64 id);
    void ready(quint64 id, std::shared_ptr<SnapshotReader::Snapshot> snapshot);
    void failed(quint64 id, const QString& text);
    // Every read ends with this, also one stopped (`completed` false) or dropped.
    void finished(quint64 id, bool completed);

private:
    struct Job {
        quint64 id;
        QString sql;
        QMap<QString, QVariant> params;
    };
    void run();
    void answer(quint64 id, std::shared_ptr<SnapshotReader::Snapshot> snapshot, const QString& error);

    const QString m_connection;
    const QString m_own; // the name of the thread's connection
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_next;
    bool m_quit = false;
    std::atomic<bool> m_stop{false};
    quint64 m_lastId = 0;
    quint64 m_waiting = 0; // the read whose answer is awaited, 0 for none
    std::thread m_thread;
};
