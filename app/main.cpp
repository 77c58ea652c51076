#include "app/Application.h"
#include "app/CopyStoreCommand.h"
#include "app/TForm1.h"
#include "app/WidgetPrompter.h"
#include "common/Fonts.h"
#include "common/InstallDir.h"
#include "common/Prompter.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QTranslator>

int main(int argc, char** argv) {
    // A sub-command runs without a window, so also where there is no screen.
    if (argc > 1 && qstrcmp(argv[1], CopyStoreCommand::name()) == 0) {
        QCoreApplication core(argc, argv);
        InstallDir::set(QCoreApplication::applicationDirPath());
        return CopyStoreCommand::run(QCoreApplication::arguments().mid(2));
    }
    Application app(argc, argv);
    InstallDir::setUp(QCoreApplication::applicationDirPath(),
                      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    // The program speaks Chinese: Qt's own dialogs (files, fonts) and buttons too, where the
    // translations are installed.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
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
