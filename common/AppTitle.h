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
// The maker's short name and how to reach support, shown in the main window's caption, toolbar
// and status bar and in the login's status bar. An address under the reserved example domain
// is all: nothing that could be somebody else's telephone line or mailbox.
inline QString maker() {
    return QStringLiteral("澜捷软件");
}
inline QString supportAddress() {
    return QStringLiteral("support@example.com");
}
inline QString contact() {
    return QStringLiteral("技术支持：") + supportAddress();
}
} // namespace AppTitle
