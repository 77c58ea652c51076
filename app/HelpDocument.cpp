#include "app/HelpDocument.h"

#include "common/InstallDir.h"
#include "common/Prompter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

void tell(const QString& text) {
    Prompter::current().ask({QStringLiteral("帮助"), text, Prompter::Icon::Warning, Prompter::Buttons::Ok});
}

void noOpener(const QString& path) {
    tell(QStringLiteral("无法打开帮助文档：没有找到能打开它的程序。\n\n帮助文档在：%1\n"
                        "可以用任何能打开 RTF 文档的文字处理程序直接打开它。")
             .arg(QDir::toNativeSeparators(path)));
}

} // namespace

QString HelpDocument::fileName() {
    return QStringLiteral("澜捷进出口单据打印帮助.doc");
}

QString HelpDocument::path() {
    return InstallDir::readOnlyFile(fileName());
}

void HelpDocument::open() {
    const QString file = path();
    if (!QFileInfo(file).isFile()) {
        tell(QStringLiteral("找不到帮助文档“%1”。\n它应当在：%2")
                 .arg(fileName(), QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
        return;
    }
    // The desktop's opener says by its exit code whether a program took the document. Without a
    // parent: an opener still running when the program ends (one that waits for its viewer) is
    // left running, not killed with the viewer.
    auto* opener = new QProcess;
    QObject::connect(opener, &QProcess::errorOccurred, [opener, file](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        // No xdg-open here: the platform's own way, which answers at once.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
            noOpener(file);
    });
    QObject::connect(opener, &QProcess::finished, [opener, file](int code, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            noOpener(file);
    });
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start(QStringLiteral("xdg-open"), {file});
}
