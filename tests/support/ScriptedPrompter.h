#pragma once

#include "common/Prompter.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

// A prompter for tests: records every message shown and answers from a script. Without a
// scripted answer a message is answered with its first button (Ok or Yes). Installed for the
// life of the object.
class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter();
    ~ScriptedPrompter() override;

    Answer ask(const Message& message) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
    QString choosePicture() override;
    QString chooseSaveFile(const QString& caption, const QString& suggested, const QString& filter) override;

    // Answers for the next message boxes, in order.
    void answer(Answer a) { m_answers.push_back(a); }
    // Runs while a message box is "open" (for instance to check focus), before it is answered.
    std::function<void(const Message&)> onMessage;
    // The font dialog: the font to confirm (std::nullopt cancels). Records what it started from.
    std::optional<QFont> fontAnswer;
    QList<QFont> fontRequests;
    // The picture dialog: the path to return (empty cancels).
    QString pictureAnswer;
    int pictureRequests = 0;
    // The save dialog: the path to return (empty cancels); records the path it suggested.
    QString saveAnswer;
    QStringList saveSuggestions;

    QList<Message> messages;
    QStringList texts() const;
    void clear() { messages.clear(); }

private:
    std::deque<Answer> m_answers;
};
