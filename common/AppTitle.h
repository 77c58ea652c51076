#pragma once

#include <QString>

namespace AppTitle {
// The application's title: the task bar name and the caption of the standard error box.
inline QString application() {
    return QStringLiteral("澜捷进出口单据打印软件V3 专业版");
}
// The main window's caption starts without the space.
inline QString mainWindow() {
    return QStringLiteral("澜捷进出口单据打印软件V3专业版");
}
// The maker's short name and where help is found, shown in the main window's caption, toolbar
// and status bar and in the login's status bar. The program has no support line to give, so
// it points to its own help document, which answers the questions a clerk has.
inline QString maker() {
    return QStringLiteral("澜捷软件");
}
inline QString contact() {
    return QStringLiteral("使用说明：见“帮助”");
}
} // namespace AppTitle
