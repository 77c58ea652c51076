#include "app/Application.h"

#include "common/AppError.h"
#include "common/AppTitle.h"
#include "common/Prompter.h"
#include "databound/ConflictPrompt.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(AppTitle::application());
    // No display name: the window system would append it to every window's own title.
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& e) {
        report(e);
    } catch (const std::exception& e) {
        Prompter::current().showError(QString::fromLocal8Bit(e.what()));
    }
    return true;
}

void Application::report(const AppError& error) {
    ConflictPrompt::report(error);
}
