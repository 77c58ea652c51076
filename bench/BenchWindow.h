#pragma once

// The main window of a benchmark, started as the program starts it, the login answered.

#include "app/TForm1.h"

#include <QTabWidget>

namespace bench {

// Builds the window's first show with the login accepted and activates it, as at a start.
inline bool startWindow(TForm1& window) {
    window.setLoginRunner([] { return true; });
    window.resize(1400, 900);
    if (!window.firstShow())
        return false;
    window.FormActivate();
    return true;
}

// Brings the tab with this caption to the front.
inline void showTab(TForm1& window, const QString& caption) {
    QTabWidget* pgc = window.pages();
    for (int i = 0; i < pgc->count(); ++i)
        if (pgc->tabText(i) == caption)
            pgc->setCurrentIndex(i);
}

} // namespace bench
