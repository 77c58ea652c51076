#include "app/Application.h"
#include "app/ChineseLocale.h"
#include "app/CommandLine.h"
#include "app/TForm1.h"
#include "app/WidgetPrompter.h"
#include "common/Fonts.h"
#include "common/InstallDir.h"
#include "common/Prompter.h"

#include <QScreen>
#include <QStandardPaths>

int main(int argc, char** argv) {
    // --help, --version and the sub-commands answer without a window, so also where there is
    // no screen.
    if (const std::optional<int> rc = CommandLine::runWithoutWindow(argc, argv))
        return *rc;
    Application app(argc, argv);
    InstallDir::setUp(QCoreApplication::applicationDirPath(),
                      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    ChineseLocale::install();
    Fonts::installSubstitutions();
    WidgetPrompter prompter;
    Prompter::setCurrent(&prompter);

    TForm1 window;
    prompter.setOwner(&window);
    // The login runs before the main window is on the screen; leaving it with 退出 ends the
    // program without the main window ever being used.
    if (!window.firstShow())
        return 0;
    // The screen's size first, so that the window fills it even where no window manager
    // carries out the maximizing (a bare X server, a kiosk session).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    const int rc = app.exec();
    Prompter::setCurrent(nullptr);
    return rc;
}
