#pragma once

#include <QPageSize>
#include <QString>
#include <QStringList>

class PageSource;
class QWidget;
struct PreviewDocuments;

// Filled forms as a PDF file, one page per document: the texts exactly where the print run puts
// them on a PDF (real, selectable text in the printed fonts) on paper of `paper`'s size in the
// form's orientation, with the form's picture under them or without it (for printing on a
// pre-printed form elsewhere). Stores nothing else. Throws AppError when the offsets or the file
// fail, naming the document in a batch.
namespace PdfExport {
// What the file is called inside (its title): the form's caption and the 编号 of the document
// (of the first and the last of several), "进出口申报单 编号 17".
QString title(const QString& caption, const QStringList& numbers);
// Where the export suggests to write: the folder of the last export (the user's documents folder
// before the first), and a name made like the title, "进出口申报单-编号17.pdf".
QString suggestedPath(const QString& caption, const QStringList& numbers);
// Asks for the file to write, starting from suggestedPath; a name without ".pdf" gets it, and
// its folder is where the next export starts. Empty when the user cancels.
QString chooseFile(const QString& caption, const QStringList& numbers);
// Tells the user where the file went.
void reportWritten(const QString& path);
// Returns false when the user cancelled a batch: no file is left then.
bool write(const PageSource& form, const QString& path, const QPageSize& paper, bool withPicture,
           const PreviewDocuments& documents, QWidget* progressParent = nullptr);
} // namespace PdfExport
