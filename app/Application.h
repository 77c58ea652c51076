#pragma once

#include <QApplication>

// The application object. Failures of the program are AppError exceptions thrown where they
// arise; this is the one place that catches them, around the delivery of every event, and shows
// the standard error box. The operation that failed stops there; the program goes on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
