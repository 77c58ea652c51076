#pragma once

#include <QWidget>

class QPushButton;

// The two buttons at the right end of a list's search bar that act on the selected rows of the
// list: 批量打印 and 批量预览.
class BatchButtons : public QWidget {
    Q_OBJECT
public:
    // `suffix` tells the kinds' buttons apart: pldy1 / plyl1 ...
    BatchButtons(const QString& suffix, QWidget* parent);
    QPushButton* printButton() const { return m_print; }
    QPushButton* previewButton() const { return m_preview; }

signals:
    void printClicked();
    void previewClicked();

private:
    QPushButton* m_print;
    QPushButton* m_preview;
};
