#include "page/FormPage.h"

#include "page/PicturePaint.h"

const PageField* FormPage::field(const QString& name) const {
    for (const PageField& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

QPageLayout::Orientation FormPage::printOrientation() const {
    return settings.paper == FormOrientation::Paper::Portrait ? QPageLayout::Portrait
                                                              : QPageLayout::Landscape;
}

bool FormPage::prints(const PageField& f) const {
    // A cheque whose stub was torn off is printed without the stub's fields; the rest stays where
    // it is, so that the 横向 shift the check box's caption advises gives the page it always gave.
    return !(leaveStub && kind && kind->stubFields.contains(f.name));
}

void FormPage::paintPicture(QPainter& painter, const QRectF& target) const {
    PicturePaint::paint(painter, picture, pictureStretched, pictureRect.size(), target);
}
