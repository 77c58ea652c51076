#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

// The picture of a blank paper form under the field controls: stretched to the control's size
// for the trade forms, drawn unscaled from the top-left corner and clipped for the cheque.
class TemplatePicture : public QWidget {
    Q_OBJECT
public:
    TemplatePicture(bool stretch, QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    // Paints the picture as the control shows it, with the control's rectangle drawn as `target`
    // (a page of paper in a print preview, at the scale of the paper).
    void paint(QPainter& painter, const QRectF& target) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_stretch;
    QImage m_image;
};
