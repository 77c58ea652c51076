#pragma once

#include <QFileDialog>

class QLabel;
class PictureDecoder;

// The shared picture dialog opjpg: an open-file dialog over the picture formats a form can show,
// with a preview of the file under the cursor beside the list, so that the clerk sees the scan
// before choosing it.
class PictureDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit PictureDialog(QWidget* parent = nullptr);

    QLabel* preview() const { return m_preview; }
    // Shows `path` in the preview once it is decoded (previewSettled follows); a file that is no
    // picture clears it. Moving on to another file abandons the one still being decoded.
    void showPreview(const QString& path);

signals:
    void previewSettled();

private:
    QLabel* m_preview;
    PictureDecoder* m_decoder;
};
