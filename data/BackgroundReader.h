#pragma once

#include "data/KeyFeed.h"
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
//
// A read for a set whose rows are read by key reads only the keys, and answers as soon as the
// first `firstScreen` of them are in, with a feed that the rest go on coming into.
class BackgroundReader : public QObject {
    Q_OBJECT
public:
    // Enough rows for the tallest list grid.
    static constexpr std::size_t firstScreen = 100;

    explicit BackgroundReader(const QString& connection, QObject* parent = nullptr);
    ~BackgroundReader() override;

    // Returns the number of the read, which its answer carries. With a base table and its key
    // column the rows are read by their keys where the statement allows it.
    quint64 start(const QString& sql, const QMap<QString, QVariant>& params, const QString& table = QString(),
                  const QString& keyColumn = QString());
    // Stops the running read; its answer never arrives.
    void cancel();
    // A read was started and has not ended yet.
    bool busy() const { return m_waiting != 0; }
    // Waits, without running the event loop, for the answer of the running read and hands it
    // over as `ready` would; nullptr when no read waits for its answer. Throws AppError with the
    // read's error when it failed; `failed` is then not emitted.
    std::shared_ptr<SnapshotReader::Snapshot> waitReady();

signals:
    // The read `id` has begun on the reading thread.
    void started(quint64 id);
    void ready(quint64 id, std::shared_ptr<SnapshotReader::Snapshot> snapshot);
    void failed(quint64 id, const QString& text);
    // Every read ends with this, also one stopped (`completed` false) or dropped. A read by keys
    // ends when its last key has been read.
    void finished(quint64 id, bool completed);

private:
    struct Job {
        quint64 id;
        QString sql;
        QMap<QString, QVariant> params;
        QString table;
        QString keyColumn;
        std::shared_ptr<KeyFeed> feed; // its stop flag stops the read
        QString refused;               // why the read cannot be made, seen when it was started
    };
    void run();
    void read(const Job& job, quint64& madeFor);
    void answer(quint64 id, std::shared_ptr<SnapshotReader::Snapshot> snapshot);
    void end(quint64 id, const QString& error, bool stopped);

    const QString m_connection;
    const QString m_own; // the name of the thread's connection
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_next;
    bool m_quit = false;
    std::shared_ptr<KeyFeed> m_running; // the feed of the newest read
    quint64 m_lastId = 0;
    quint64 m_waiting = 0;      // the read that has not ended yet, 0 for none
    bool m_answered = false;    // its rows were handed over
    bool m_failureTold = false; // its failure was handed over by waitReady
    // What the reading thread has to say of its newest read, for waitReady.
    std::condition_variable m_told;
    quint64 m_readyId = 0;
    std::shared_ptr<SnapshotReader::Snapshot> m_ready;
    quint64 m_endedId = 0;
    QString m_endError;
    std::thread m_thread;
};
