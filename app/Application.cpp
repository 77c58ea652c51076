#include "Application.h"

#include "AppError.h"
#include "AppTitle.h"
#include "Prompter.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(AppTitle::application());
    setApplicationDisplayName(AppTitle::application());
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& e) {
        Prompter::current().showError(e.text());
    } catch (const std::exception& e) {
        Prompter::current().showError(QString::fromLocal8Bit(e.what()));
    }
    return true;
}
