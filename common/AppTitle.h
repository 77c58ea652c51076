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
} // namespace AppTitle
