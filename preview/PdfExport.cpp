/*
 * Writes filled forms to a PDF through the same page building the preview uses, and chooses and
 * reports the file. write builds one page per document on a PDF printer target while stepping the
 * batch progress. It then adds the picture layer under the texts when asked and counts the pages
 * out while the document ends. Titles and file names both come from numbered, and chooseFile
 * remembers its folder in lastFolder for the next suggestedPath.
 */
#include "preview/PdfExport.h"

#include "common/Prompter.h"
#include "page/PageSource.h"
#include "preview/BatchProgress.h"
#include "preview/PreviewDocuments.h"
#include "preview/PreviewLayers.h"
#include "preview/PreviewPage.h"
#include "printing/PrinterTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

bool PdfExport::write(const PageSource& form, const QString& path, const QPageSize& paper, bool withPicture,
                      const PreviewDocuments& documents, QWidget* progressParent) {
    const std::unique_ptr<PrinterTarget> target = PrinterTarget::pdfFile(path);
    target->printer().setPageSize(paper);
    BatchProgress progress(QStringLiteral("正在导出"), documents.count, progressParent);
    // at holds the index of the document being built, as the stepper sets it, so that an AppError
    // is named after that document; -1 names none.
    int at = -1;
    std::optional<QVector<PreviewPage>> pages;
    const FormPage shown = form.page();
    try {
        pages = PreviewPage::buildPages(shown, *target, documents.count,
                                        form.pagesAfter(documents.stepper(progress, at, true)), true,
                                        title(shown.kind->formCaption, documents.numbers));
        // No pages means the building stopped, as for a cancelled batch, and the export ends with
        // false.
        if (!pages)
            return false;
        at = -1; // what fails from here on is the file's, not a document's
        if (withPicture)
            target->setLayers(PreviewLayers::picture(shown, *pages, target->hardwareMargins()), {});
        // The pages can still be cancelled while they go out, so pageDone is told they can be
        // taken back.
        target->setPageProgress([&](int done, int total) { return progress.pageDone(done, total, true); });
        target->endDocument();
    } catch (const AppError& e) {
        throw documents.named(at, e);
    }
    // Once the pages are out, the target's own cancelled state decides the result.
    return !target->wasCancelled();
}

namespace {

// The folder of the last export, for the program's run.
QString& lastFolder() {
    // A function-local static: empty until the first chosen file, so the first suggestion falls
    // back to the documents folder.
    static QString folder;
    return folder;
}

// "编号 17", "编号 17 至 23" for several; empty for a document not yet stored.
QString numbered(const QStringList& numbers, const QString& gap) {
    // An empty first number is a document without 编号 yet, so the caption stands alone.
    if (numbers.isEmpty() || numbers.first().isEmpty())
        return {};
    if (numbers.size() == 1)
        return QStringLiteral("编号") + gap + numbers.first();
    // Several documents whose last one has no number get no number either.
    if (numbers.last().isEmpty())
        return {};
    // %1 is the gap: with gap " " and numbers 17 to 23 this gives "编号 17 至 23"; with an empty gap
    // it gives "编号17至23".
    return QStringLiteral("编号%1%2%1至%1%3").arg(gap, numbers.first(), numbers.last());
}

} // namespace

QString PdfExport::title(const QString& caption, const QStringList& numbers) {
    const QString number = numbered(numbers, QStringLiteral(" "));
    return number.isEmpty() ? caption : caption + QLatin1Char(' ') + number;
}

QString PdfExport::suggestedPath(const QString& caption, const QStringList& numbers) {
    const QString number = numbered(numbers, QString());
    QString name = number.isEmpty() ? caption : caption + QLatin1Char('-') + number;
    // A '/' from the caption or a number would otherwise be read as a folder separator in the
    // path.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // A remembered folder that has since been removed is passed over.
    const QString folder = !lastFolder().isEmpty() && QDir(lastFolder()).exists()
                               ? lastFolder()
                               : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

QString PdfExport::chooseFile(const QString& caption, const QStringList& numbers) {
    QString path = Prompter::current().chooseSaveFile(
        QStringLiteral("导出PDF"), suggestedPath(caption, numbers), QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return path;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    // Only a chosen, non-empty path moves the starting folder; cancelling keeps the old one.
    lastFolder() = QFileInfo(path).absolutePath();
    return path;
}

void PdfExport::reportWritten(const QString& path) {
    Prompter::current().ask({QStringLiteral("提示信息"),
                             QStringLiteral("已导出：%1").arg(QDir::toNativeSeparators(path)),
                             Prompter::Icon::Information, Prompter::Buttons::Ok});
}
