#pragma once

// The main window of a benchmark, started as the program starts it, the login answered.

#include "app/DocumentKind.h"
#include "app/TForm1.h"
#include "catalogue/Catalogue.h"
#include "records/KindRecords.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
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

// Types one character into `w` as the keyboard does.
inline void typeCharacter(QWidget* w, const QString& ch) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
    QApplication::sendEvent(w, &release);
}

// Runs the event loop until the posted work (layout, repaint of the grid) is done.
inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Runs the event loop until `done` holds, for `ms` at the most.
template <typename Done> void runUntil(Done done, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// Shows the window with the list of `kind` in front and waits until the list has every document,
// not only its first screen.
inline void showListLoaded(TForm1& window, int kind) {
    showTab(window, Catalogue::kind(kind).listCaption);
    window.show();
    window.activateWindow();
    settle();
    KindRecords* records = window.kind(kind)->records();
    runUntil([records] { return !records->isSearching(); });
}

} // namespace bench
