#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

// The tool panel along the top of a form tab. Its controls stand left to right at fixed places;
// the last group, the picture path with its caption and browse button, takes the width that is
// left. Where even a short path box does not fit beside the buttons (a 1024-pixel screen), the
// group moves to a line of its own below the others, so that every control stays reachable.
class ToolPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 64;
    static constexpr int kWrappedHeight = 95;
    static constexpr int kMinPathWidth = 160;

    explicit ToolPanel(QWidget* parent = nullptr);

    // The picture group and where it starts on the first line.
    void setPictureGroup(QLabel* caption, QLineEdit* path, QPushButton* browse, int x);
    bool isWrapped() const { return m_wrapped; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void placePictureGroup();

    QLabel* m_caption = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    int m_groupX = 0;
    bool m_wrapped = false;
};
