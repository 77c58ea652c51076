/*
 * Installs itself as Prompter's current one on construction and clears it on destruction. Every
 * dialog call is recorded before it is answered from queued answers or from fields the test set.
 */
#include "ScriptedPrompter.h"

ScriptedPrompter::ScriptedPrompter() {
    Prompter::setCurrent(this);
}

ScriptedPrompter::~ScriptedPrompter() {
    // Sets the current prompter to null rather than back to an earlier one, so only one may live
    // at a time.
    Prompter::setCurrent(nullptr);
}

Prompter::Answer ScriptedPrompter::ask(const Message& message) {
    messages.append(message);
    // The message is already in `messages` when onMessage runs.
    if (onMessage)
        onMessage(message);
    // Queued answers are used first, one for each message, oldest first.
    if (!m_answers.empty()) {
        Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    switch (message.buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    }
    // Reached only for a buttons value outside the four cases above.
    return Answer::Ok;
}

std::optional<QFont> ScriptedPrompter::chooseFont(const QFont& initial) {
    fontRequests.append(initial);
    return fontAnswer;
}

QString ScriptedPrompter::choosePicture() {
    ++pictureRequests;
    return pictureAnswer;
}

QString ScriptedPrompter::chooseSaveFile(const QString&, const QString& suggested, const QString&) {
    saveSuggestions.append(suggested);
    return saveAnswer;
}

QStringList ScriptedPrompter::texts() const {
    QStringList out;
    for (const auto& m : messages)
        out << m.text;
    return out;
}
