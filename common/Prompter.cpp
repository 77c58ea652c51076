/*
 * Keeps one process-wide installed prompter, falls back to a silent one that shows nothing, and
 * sends the standard error box through whichever is current.
 */
#include "common/Prompter.h"

#include "common/AppTitle.h"

namespace {
SilentPrompter& silent() {
    static SilentPrompter s;
    return s;
}
Prompter*& installed() {
    static Prompter* p = nullptr;
    return p;
}
} // namespace

void Prompter::showError(const QString& text) {
    ask({AppTitle::application(), text, Icon::Stop, Buttons::Ok});
}

Prompter& Prompter::current() {
    return installed() ? *installed() : silent();
}

void Prompter::setCurrent(Prompter* p) {
    installed() = p;
}

Prompter::Answer SilentPrompter::ask(const Message& m) {
    // Ok and OkCancel answer Ok, and yes/no questions answer No, so a question is declined when no
    // window exists.
    switch (m.buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::No;
    }
    return Answer::Ok;
}
