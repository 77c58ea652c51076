/*
 * Decides from the first argument alone whether the program answers on the terminal or starts its
 * window. Help and version are printed without any application object. copy-store creates a
 * QCoreApplication so that the install directory and the argument list are known, then hands over
 * the remaining arguments.
 */
#include "app/CommandLine.h"

#include "app/CopyStoreCommand.h"
#include "common/AppTitle.h"
#include "common/InstallDir.h"
#include "common/Version.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace {

// Flushing at once makes the text appear even when the process exits right after.
void print(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// The long form is always compared; a null short form means only the long one matches.
bool is(const char* arg, const char* shortForm, const char* longForm) {
    return std::strcmp(arg, longForm) == 0 || (shortForm && std::strcmp(arg, shortForm) == 0);
}

} // namespace

QString CommandLine::usage() {
    return QStringLiteral("%2\n"
                          "填写并套打进出口申报单、进口准照、附件和支票。\n"
                          "\n"
                          "用法：\n"
                          "  trfp\n"
                          "      启动程序：登录后打开主窗口。\n"
                          "  trfp %1 [数据库文件]\n"
                          "      把本机的数据库复制到 database.ini 所指的数据库服务器；\n"
                          "      trfp %1 --help 显示该命令的说明。\n"
                          "  trfp --help\n"
                          "      显示本说明。\n"
                          "  trfp --version\n"
                          "      显示版本。\n"
                          "\n"
                          "使用方法见帮助文档（程序中的“帮助”按钮）和 man trfp。\n")
        .arg(QLatin1String(CopyStoreCommand::name()), AppTitle::application());
}

QString CommandLine::version() {
    return QStringLiteral("trfp %1\n%2\n").arg(Version::text(), AppTitle::application());
}

// With no argument, or with a first argument that is not recognised, the result is empty and the
// window starts.
std::optional<int> CommandLine::runWithoutWindow(int argc, char** argv) {
    if (argc < 2)
        return std::nullopt;
    const char* first = argv[1];
    if (is(first, "-h", "--help")) {
        print(usage());
        return 0;
    }
    if (is(first, "-v", "--version")) {
        print(version());
        return 0;
    }
    if (std::strcmp(first, CopyStoreCommand::name()) == 0) {
        // Arguments from index 2 skip the program and the sub-command, so "trfp copy-store a.db"
        // passes ["a.db"]. The install directory is set first because the default source file lies
        // beside the executable.
        QCoreApplication core(argc, argv);
        InstallDir::set(QCoreApplication::applicationDirPath());
        return CopyStoreCommand::run(QCoreApplication::arguments().mid(2));
    }
    return std::nullopt;
}
