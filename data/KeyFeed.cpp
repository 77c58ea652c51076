/*
 * Passes keys from the reading thread to the taking thread under one mutex. push and finish wake
 * any waitFor or waitDone through the shared condition variable, and take drains whatever has come
 * in. The stop flag is atomic and kept outside the lock, so stop never blocks and the reader can
 * poll it cheaply.
 */
#include "data/KeyFeed.h"

void KeyFeed::push(const std::vector<std::int64_t>& keys) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_keys.insert(m_keys.end(), keys.begin(), keys.end());
        // m_arrived only grows, so waitFor counts from the start of the read and not from the last
        // take.
        m_arrived += keys.size();
    }
    m_changed.notify_all();
}

void KeyFeed::finish(const QString& error) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_error = error;
    }
    m_changed.notify_all();
}

void KeyFeed::stop() {
    m_stop = true;
}

void KeyFeed::waitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_done || m_arrived >= count; });
}

void KeyFeed::waitDone() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_done; });
}

bool KeyFeed::take(std::vector<std::int64_t>& into) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (into.empty())
        into.swap(m_keys);
    else
        into.insert(into.end(), m_keys.begin(), m_keys.end());
    m_keys.clear();
    // A true result means the read is over and this call took the last keys.
    return m_done;
}

QString KeyFeed::error() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}
