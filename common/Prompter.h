#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// Every message box, the standard error box, the font dialog and the picture dialog go through
// one prompter. The program installs one that shows real dialogs; tests install one that
// records what was shown and answers from a script.
class Prompter {
public:
    enum class Icon { None, Information, Warning, Question, Stop };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    struct Message {
        QString caption;
        QString text;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        // Captions that replace the usual ones of the buttons, in their order (Yes before No),
        // where the choice needs words of its own; the answers stay the same.
        QStringList labels = {};
    };

    virtual ~Prompter() = default;

    virtual Answer ask(const Message& message) = 0;
    // The shared font dialog: starts from `initial`; empty when the user cancels.
    virtual std::optional<QFont> chooseFont(const QFont& initial) = 0;
    // The shared picture dialog: the chosen file's full path, empty when the user cancels.
    virtual QString choosePicture() = 0;
    // A file to write: the chosen full path, starting from `suggested`; empty when the user cancels.
    virtual QString chooseSaveFile(const QString& caption, const QString& suggested,
                                   const QString& filter) = 0;

    // The standard error box: the application's title, a stop icon, OK.
    void showError(const QString& text);

    static Prompter& current();
    // Installs `p` (not owned); nullptr restores the silent default.
    static void setCurrent(Prompter* p);
};

// Answers Ok / Cancel-free defaults and shows nothing: used when no window exists.
class SilentPrompter : public Prompter {
public:
    Answer ask(const Message& m) override;
    std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }
    QString choosePicture() override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
};
