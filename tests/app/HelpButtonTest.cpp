#include "MainWindowFixture.h"

#include "app/BackupDialog.h"
#include "app/HelpDocument.h"
#include "app/TForm1.h"
#include "kinds/KindForm.h"
#include "preview/PreviewDialog.h"
#include "users/TepassForm.h"
#include "users/TloginForm.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The text of an RTF document as a reader sees it: \uN? escapes as their characters, \par as a
// line break, other control words and groups' braces dropped.
QString rtfPlainText(const QByteArray& rtf) {
    QString out;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{' || c == '}' || c == '\n' || c == '\r')
            continue;
        if (c != '\\') {
            out += QLatin1Char(c);
            continue;
        }
        if (i + 1 < rtf.size() && QByteArray("\\{}").contains(rtf[i + 1])) {
            out += QLatin1Char(rtf[++i]);
            continue;
        }
        qsizetype j = i + 1;
        while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
            ++j;
        const QByteArray word = rtf.mid(i + 1, j - i - 1);
        qsizetype k = j;
        while (k < rtf.size() && (rtf[k] == '-' || std::isdigit(uchar(rtf[k]))))
            ++k;
        const QByteArray number = rtf.mid(j, k - j);
        if (k < rtf.size() && rtf[k] == ' ')
            ++k;
        if (word == "u") {
            out += QChar(ushort(number.toInt()));
            if (k < rtf.size() && rtf[k] == '?')
                ++k;
        } else if (word == "par") {
            out += QLatin1Char('\n');
        }
        i = k - 1;
    }
    return out;
}

// The commands of a window: the captions of its buttons without their accelerators ("增加&A",
// "&L 登录"; the letter of "导出&PDF" is part of the word) and ellipses (the calendar's own
// buttons are the calendar's, not the program's).
QStringList commandsOf(QWidget* w) {
    QStringList out;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        bool inCalendar = false;
        for (QWidget* p = b->parentWidget(); p; p = p->parentWidget())
            inCalendar |= qobject_cast<QCalendarWidget*>(p) != nullptr;
        QString caption = b->text();
        static const QRegularExpression accelerator(QStringLiteral("&[A-Za-z](?![A-Za-z])|&"));
        caption.remove(accelerator).remove(QStringLiteral("…"));
        caption = caption.trimmed();
        static const QRegularExpression word(QStringLiteral("[\\p{L}\\d]"));
        if (!inCalendar && caption.contains(word) && !out.contains(caption))
            out << caption;
    }
    return out;
}

class HelpButtonTest : public MainWindowTest {
protected:
    // An opener on the PATH in place of the desktop's: it writes what it was given beside itself
    // and exits with `code`.
    void fakeOpener(int code) {
        const QString script = bin.filePath(QStringLiteral("xdg-open"));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("#!/bin/sh\necho \"$1\" > \"%1\"\nexit %2\n")
                    .arg(bin.filePath(QStringLiteral("opened")))
                    .arg(code)
                    .toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString opened() const {
        QFile f(bin.filePath(QStringLiteral("opened")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }
    void TearDown() override {
        qputenv("PATH", path);
        MainWindowTest::TearDown();
    }

    QTemporaryDir bin;
    QByteArray path = qgetenv("PATH");
};

// The version a clerk quotes to support is the one the project is built as.
TEST_F(HelpButtonTest, HelpButtonNamesTheVersion) {
    start();
    auto* help = window->findChild<QToolButton*>("hlp");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->toolTip().contains(QStringLiteral("版本 " TRFP_EXPECTED_VERSION)))
        << help->toolTip().toStdString();
}

// 帮助 always answers: the document goes to the desktop's opener, and when it is missing or no
// program opens it, a message says so and where the file is (or should be).
TEST_F(HelpButtonTest, HelpAlwaysAnswers) {
    start();
    auto* help = window->findChild<QToolButton*>("hlp");
    const QString doc = HelpDocument::path();
    struct Case {
        const char* what;
        bool document;
        int opener;          // the opener's exit code; -1: there is no opener at all
        const char* message; // a part of the message; empty: no message
    };
    for (const Case& c : {Case{"missing document", false, 0, "找不到帮助文档"}, Case{"opened", true, 0, ""},
                          Case{"no program for it", true, 3, "无法打开帮助文档"},
                          Case{"no opener", true, -1, "无法打开帮助文档"}}) {
        SCOPED_TRACE(c.what);
        QFile::remove(doc);
        QFile::remove(bin.filePath(QStringLiteral("opened")));
        QFile::remove(bin.filePath(QStringLiteral("xdg-open")));
        if (c.document)
            install.write(QFileInfo(doc).fileName(), "{\\rtf1 help}");
        if (c.opener >= 0)
            fakeOpener(c.opener);
        qputenv("PATH", bin.path().toLocal8Bit());
        prompter.clear();

        help->click();
        if (c.opener >= 0 && c.document)
            EXPECT_TRUE(QTest::qWaitFor([&] { return opened() == doc; }, 10000)) << opened().toStdString();
        if (*c.message) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.messages.isEmpty(); }, 10000));
            EXPECT_EQ(prompter.messages.size(), 1);
            const QString text = prompter.messages.first().text;
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.message))) << text.toStdString();
            // Where the file is, or the folder it should be in.
            EXPECT_TRUE(text.contains(c.document ? doc : QFileInfo(doc).absolutePath()))
                << text.toStdString();
        } else {
            QTest::qWait(300); // the opener's exit reaches the program
            EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('\n').toStdString();
        }
    }
}

// The help document describes every command of the program: each button of the main window and
// of its dialogs, and the command line's verbs and options.
TEST_F(HelpButtonTest, HelpDocumentDescribesEveryCommand) {
    QFile file(QStringLiteral(TRFP_HELP_DOCUMENT));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = rtfPlainText(file.readAll());
    ASSERT_TRUE(text.contains(QStringLiteral("使用说明"))) << text.left(200).toStdString();

    start();
    showTab(QStringLiteral("支票打印"));
    PreviewDialog preview(*form(1), PreviewDocuments{});
    BackupDialog backup(false, [](const Backup&) { return false; });
    QStringList commands = commandsOf(window.get()) + commandsOf(&preview) + commandsOf(&backup) +
                           commandsOf(window->loginForm()) + commandsOf(window->passForm());
    commands << QStringLiteral("copy-store") << QStringLiteral("--help") << QStringLiteral("--version");
    for (const char* must : {"预览", "批量打印", "打印校准页", "立即备份", "无密码"})
        ASSERT_TRUE(commands.contains(QString::fromUtf8(must))) << must;
    for (const QString& command : commands)
        EXPECT_TRUE(text.contains(command)) << command.toStdString();
}

} // namespace
