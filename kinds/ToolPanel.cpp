/*
 * Keeps the frame at a fixed height and re-places the picture group whenever the group is set or
 * the panel resizes. The group wraps to a second line, and the panel grows, when the path box
 * would fall below kMinPathWidth.
 */
#include "kinds/ToolPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kMargin = 8;
constexpr int kGap = 4;
} // namespace

ToolPanel::ToolPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFixedHeight(kRowHeight);
}

void ToolPanel::setPictureGroup(QLabel* caption, QLineEdit* path, QPushButton* browse, int x) {
    m_caption = caption;
    m_path = path;
    m_browse = browse;
    m_groupX = x;
    placePictureGroup();
}

void ToolPanel::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    placePictureGroup();
}

void ToolPanel::placePictureGroup() {
    if (!m_path)
        return;
    // This is the width beside the path box: caption, gap, a 2-pixel gap before browse, browse,
    // and the right margin. For example, caption 60 and browse 80 give 154, so with groupX 700 the
    // group wraps below a width of 1014.
    const int around = m_caption->width() + kGap + 2 + m_browse->width() + kMargin;
    m_wrapped = m_groupX + around + kMinPathWidth > width();
    const int x = m_wrapped ? kMargin : m_groupX;
    const int editH = m_path->height();
    const int y = m_wrapped ? kRowHeight - 2 : (kRowHeight - editH) / 2 - 1;
    setFixedHeight(m_wrapped ? kWrappedHeight : kRowHeight);

    // The path box takes what is left, but never less than the minimum.
    const int pathW = std::max(kMinPathWidth, width() - x - around);
    m_caption->move(x, y + 4);
    m_path->setGeometry(x + m_caption->width() + kGap, y, pathW, editH);
    m_browse->move(m_path->geometry().right() + 1 + 2, y);
}
