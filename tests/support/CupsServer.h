#pragma once

#include <QByteArray>
#include <QString>
#include <dlfcn.h>

// Points the printing system of this process at the scheduler listening on `socket` while the
// object lives. The CUPS library reads CUPS_SERVER once and remembers the server; when it is
// already loaded (an earlier test asked for printers) it is told to forget it.
class CupsServer {
public:
    explicit CupsServer(const QString& socket) : m_old(qgetenv("CUPS_SERVER")) {
        qputenv("CUPS_SERVER", socket.toLocal8Bit());
        // A default named in the environment would win over the scheduler's default.
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
        forget();
    }
    ~CupsServer() {
        if (m_old.isNull())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", m_old);
        forget();
    }

private:
    static void forget() {
        // Qt's printing plugin loads the library privately: look for it by name, without loading it.
        void* cups = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (!cups)
            return;
        using SetServer = void (*)(const char*);
        if (auto set = reinterpret_cast<SetServer>(::dlsym(cups, "cupsSetServer")))
            set(nullptr);
        ::dlclose(cups);
    }
    QByteArray m_old;
};
