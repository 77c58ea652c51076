#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// The keys of a record set's rows as a read on another thread finds them: the reader puts them
// in, the window's thread takes them out a batch at a time, so that a set can be shown with its
// first screen while the rest of a long result is still being read.
class KeyFeed {
public:
    // Reading side.
    void push(const std::vector<std::int64_t>& keys);
    // The read is over: complete when `error` is empty.
    void finish(const QString& error = QString());
    // Set once nobody wants the keys any more; the reader watches it and ends soon.
    const std::atomic<bool>* stopFlag() const { return &m_stop; }
    bool stopped() const { return m_stop.load(); }

    // Taking side.
    void stop();
    // Waits until at least `count` keys have come in since the start, or the read is over.
    void waitFor(std::size_t count);
    void waitDone();
    // Moves the keys that came in since the last call to the end of `into`; true when the read
    // is over and every key has been taken.
    bool take(std::vector<std::int64_t>& into);
    QString error() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::int64_t> m_keys; // come in, not taken yet
    std::size_t m_arrived = 0;        // since the start
    bool m_done = false;
    QString m_error;
    std::atomic<bool> m_stop{false};
};
