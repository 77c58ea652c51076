#pragma once

#include "catalogue/Catalogue.h"
#include "page/PageField.h"
#include "page/TemplateSettings.h"

#include <QImage>
#include <QPageLayout>
#include <QVector>
#include <functional>
#include <optional>

// What one document of a form kind prints, as a value: every field of the kind's print list in
// print order with its text, box and font, and what the tool panel says about the page (offsets,
// orientation, picture, template). Made from the form on screen (KindForm::page) or from a stored
// record without any window (RecordPage); the print run, the preview, the PDF export and the
// calibration sheet read nothing else.
struct FormPage {
    const Catalogue::KindDef* kind = nullptr;
    // The template whose layout file and row the page was made with.
    QString templateName;
    TemplateSettings settings;
    QString picturePath;
    // The picture control: its place on the canvas, the picture it shows, and whether it stretches
    // the picture over itself (else the picture is drawn unscaled from its corner and clipped).
    QRect pictureRect;
    QImage picture;
    bool pictureStretched = true;

    // The fields of the print list, in print order (the crossing marker is none of them).
    QVector<PageField> fields;
    // A cheque whose stub was torn off (不打印存根): its stub's fields are not printed.
    bool leaveStub = false;
    // The cheque's crossing marks (打印划线): printed from the marker's corner when on.
    bool crossing = false;
    QString markerName;
    QPoint crossingMark;

    const PageField* field(const QString& name) const;
    // The paper the print asks the printer for.
    QPageLayout::Orientation printOrientation() const;
    // Whether the field is printed: not a stub field of a cheque printed without its stub.
    bool prints(const PageField& field) const;
    // Paints the picture as the control shows it, with the control's rectangle drawn as `target`.
    void paintPicture(QPainter& painter, const QRectF& target) const;
};

// The page of document i of a batch, once that document is the one shown; nullopt stops the batch.
using PageOf = std::function<std::optional<FormPage>(int)>;
