#pragma once

#include <QFileDialog>

class QLabel;

// The shared picture dialog opjpg: an open-file dialog over the picture formats a form can show,
// with a preview of the file under the cursor beside the list, so that the clerk sees the scan
// before choosing it.
class PictureDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit PictureDialog(QWidget* parent = nullptr);

    QLabel* preview() const { return m_preview; }
    // Shows `path` in the preview; a file that is no picture clears it.
    void showPreview(const QString& path);

private:
    QLabel* m_preview;
};
