#include "app/WidgetPrompter.h"

#include "app/PictureDialog.h"
#include "common/Fonts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>

WidgetPrompter::WidgetPrompter(QWidget* owner) : m_owner(owner) {}

namespace {
QMessageBox::Icon boxIcon(Prompter::Icon icon) {
    switch (icon) {
    case Prompter::Icon::None:
        return QMessageBox::NoIcon;
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    case Prompter::Icon::Warning:
        return QMessageBox::Warning;
    case Prompter::Icon::Question:
        return QMessageBox::Question;
    case Prompter::Icon::Stop:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}
} // namespace

Prompter::Answer WidgetPrompter::ask(const Message& m) {
    // A message stands over the dialog the user is working in (the login, the accounts), else
    // over the main window; the main window is not placed yet while the login asks.
    QWidget* over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_owner;
    QMessageBox box(boxIcon(m.icon), m.caption, QString(), QMessageBox::NoButton, over);
    // Messages carry paths, names and other programs' words: a "<h1>" in them is text, not markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(m.text);
    // The buttons speak the user's language whatever translations Qt finds.
    int added = 0;
    auto add = [&](QMessageBox::StandardButton b, const char* text) {
        const QString label = m.labels.value(added++);
        box.addButton(b)->setText(label.isEmpty() ? QString::fromUtf8(text) : label);
    };
    switch (m.buttons) {
    case Buttons::Ok:
        add(QMessageBox::Ok, "确定");
        break;
    case Buttons::OkCancel:
        add(QMessageBox::Ok, "确定");
        add(QMessageBox::Cancel, "取消");
        break;
    case Buttons::YesNo:
        add(QMessageBox::Yes, "是(&Y)");
        add(QMessageBox::No, "否(&N)");
        break;
    case Buttons::YesNoCancel:
        add(QMessageBox::Yes, "是(&Y)");
        add(QMessageBox::No, "否(&N)");
        add(QMessageBox::Cancel, "取消");
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        // Closing an OK box with its close button or Esc is the same as OK; a question closed
        // that way is the safe answer.
        if (m.buttons == Buttons::Ok)
            return Answer::Ok;
        if (m.buttons == Buttons::YesNo)
            return Answer::No;
        return m.buttons == Buttons::OkCancel || m.buttons == Buttons::YesNoCancel ? Answer::Cancel
                                                                                   : Answer::Ok;
    }
}

std::optional<QFont> WidgetPrompter::chooseFont(const QFont& initial) {
    // The dialog speaks points; the forms keep their fonts in pixels at 96 per inch.
    QFont start = initial;
    if (initial.pixelSize() > 0)
        start.setPointSize(Fonts::pixelsToPoints(initial.pixelSize()));
    // "宋体" and its kin are only substitutes for an installed face: the dialog cannot find them
    // in its list and would offer, and on OK hand back, its default face. Show the face they
    // stand for, and give the form's own name back when the user keeps that face.
    const QString asked = initial.family();
    const QString shown = QFontInfo(start).family();
    if (!QFontDatabase::hasFamily(asked))
        start.setFamily(shown);
    QFontDialog dialog(start, m_owner);
    dialog.setObjectName(QStringLiteral("SFT"));
    // Qt's own dialog speaks the program's Chinese; a desktop's would speak the system's language.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QFont chosen = dialog.selectedFont();
    if (chosen.family() == shown && !QFontDatabase::hasFamily(asked))
        chosen.setFamily(asked);
    return chosen;
}

QString WidgetPrompter::choosePicture() {
    // One dialog for the life of the program, so that it opens where the last picture was chosen.
    if (!m_pictures)
        m_pictures = new PictureDialog(m_owner);
    if (m_pictures->exec() != QDialog::Accepted || m_pictures->selectedFiles().isEmpty())
        return {};
    return m_pictures->selectedFiles().constFirst();
}

QString WidgetPrompter::chooseSaveFile(const QString& caption, const QString& suggested,
                                       const QString& filter) {
    // Qt's own dialog, in the program's Chinese whatever the desktop's language.
    return QFileDialog::getSaveFileName(m_owner, caption, suggested, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}
