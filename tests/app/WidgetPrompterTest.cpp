#include "app/WidgetPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
using Answer = Prompter::Answer;
using Buttons = Prompter::Buttons;

// The real message box: its buttons read as asked, and the button the user presses is the
// answer, whatever its caption.
TEST(WidgetPrompterTest, ButtonsShowTheirOwnCaptionsWhereAskedAndAnswerAsUsual) {
    const struct {
        const char* name;
        Buttons buttons;
        QStringList labels;
        QMessageBox::StandardButton press;
        QStringList shown; // captions of the box's buttons, in the order of the answers
        Answer answer;
    } cases[] = {
        {"usual Yes/No", Buttons::YesNo, {}, QMessageBox::No, {"是(&Y)", "否(&N)"}, Answer::No},
        {"reload",
         Buttons::YesNo,
         {"重新载入", "保留修改"},
         QMessageBox::Yes,
         {"重新载入", "保留修改"},
         Answer::Yes},
        {"keep",
         Buttons::YesNo,
         {"重新载入", "保留修改"},
         QMessageBox::No,
         {"重新载入", "保留修改"},
         Answer::No},
        {"only the first caption given",
         Buttons::YesNoCancel,
         {"保存"},
         QMessageBox::Cancel,
         {"保存", "否(&N)", "取消"},
         Answer::Cancel},
    };
    WidgetPrompter prompter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                if (QAbstractButton* button = box->button(b))
                    shown << button->text();
            box->button(c.press)->click();
        });
        const Answer answer = prompter.ask({"信息", "text", Prompter::Icon::Warning, c.buttons, c.labels});
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(answer, c.answer);
    }
}

// A message carries paths, names and other programs' words: shown as the text it is, never as
// markup (a picture path with "<h1>" in it is no heading).
TEST(WidgetPrompterTest, TextIsShownAsTextNotAsMarkup) {
    const QString text = QStringLiteral("无法载入图片“/home/clerk/<h1>标题</h1><img src=x>.jpg”：文件不存在");
    WidgetPrompter prompter;
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        format = box->textFormat();
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    prompter.showError(text);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
}

} // namespace
