#pragma once

#include <QApplication>

class AppError;

// The application object. Failures of the program are AppError exceptions thrown where they
// arise; this is the one place that catches them, around the delivery of every event, and shows
// the standard error box. The operation that failed stops there; the program goes on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows a failure as it is shown for every event: a conflict with another copy of the
    // program offers to re-read the row, anything else goes to the standard error box. For the
    // places that catch a failure themselves so that they can go on.
    static void report(const AppError& error);
};
