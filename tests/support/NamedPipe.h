#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe in place of a file the program reads, with nobody writing into it: whatever
// opens it for reading waits for ever. finishes() runs `read` on a thread of its own and says
// whether it came back within `seconds`; when it did not, the pipe is opened and closed for
// writing, which lets the reader go (it then finds the pipe empty), so that the test ends.
class NamedPipe {
public:
    explicit NamedPipe(const QString& path) : m_path(QFile::encodeName(path)) {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
    }
    bool made() const { return m_made; }

    bool finishes(const std::function<void()>& read, int seconds = 10) const {
        std::future<void> done = std::async(std::launch::async, read);
        if (done.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready) {
            done.get();
            return true;
        }
        while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        done.get();
        return false;
    }

private:
    QByteArray m_path;
    bool m_made = false;
};
