#pragma once

#include <QPageSize>
#include <QString>

class KindForm;

// The filled form as a PDF file: the texts exactly where the print run puts them on a PDF (real,
// selectable text in the printed fonts) on paper of `paper`'s size in the form's orientation,
// with the form's picture under them or without it (for printing on a pre-printed form
// elsewhere). Stores nothing else. Throws AppError when the offsets or the file fail.
namespace PdfExport {
void write(KindForm& form, const QString& path, const QPageSize& paper, bool withPicture);
}
