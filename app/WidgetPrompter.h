#pragma once

#include "common/Prompter.h"

class PictureDialog;
class QFontDialog;
class QWidget;

// The program's prompter: real message boxes, the one shared font dialog SFT and the shared
// picture dialog opjpg, all owned by the main window.
class WidgetPrompter : public Prompter {
public:
    explicit WidgetPrompter(QWidget* owner = nullptr);
    void setOwner(QWidget* owner) { m_owner = owner; }

    Answer ask(const Message& message) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
    QString choosePicture() override;
    QString chooseSaveFile(const QString& caption, const QString& suggested, const QString& filter) override;

    PictureDialog* pictureDialog() const { return m_pictures; }

private:
    QWidget* m_owner;
    PictureDialog* m_pictures = nullptr;
};
