#include "preview/PdfExport.h"

#include "common/Prompter.h"
#include "preview/BatchProgress.h"
#include "preview/PreviewDocuments.h"
#include "preview/PreviewLayers.h"
#include "preview/PreviewPage.h"
#include "printing/PrinterTarget.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

bool PdfExport::write(KindForm& form, const QString& path, const QPageSize& paper, bool withPicture,
                      const PreviewDocuments& documents, QWidget* progressParent) {
    const std::unique_ptr<PrinterTarget> target = PrinterTarget::pdfFile(path);
    target->printer().setPageSize(paper);
    BatchProgress progress(QStringLiteral("正在导出"), documents.count, progressParent);
    int at = -1;
    std::optional<QVector<PreviewPage>> pages;
    try {
        pages =
            PreviewPage::buildPages(form, *target, documents.count, documents.stepper(progress, at, true));
        if (!pages)
            return false;
        at = -1; // what fails from here on is the file's, not a document's
        if (withPicture)
            target->setLayers(PreviewLayers::picture(form, *pages, target->hardwareMargins()), {});
        target->setPageProgress([&](int done, int total) { return progress.pageDone(done, total, true); });
        target->endDocument();
    } catch (const AppError& e) {
        throw documents.named(at, e);
    }
    return !target->wasCancelled();
}

QString PdfExport::suggestedPath(const QString& templateName, const QStringList& numbers) {
    QString name = templateName;
    if (numbers.size() == 1 && !numbers.first().isEmpty())
        name += QLatin1Char('-') + numbers.first();
    else if (numbers.size() > 1 && !numbers.first().isEmpty() && !numbers.last().isEmpty())
        name += QStringLiteral("-%1-%2").arg(numbers.first(), numbers.last());
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(name + QStringLiteral(".pdf"));
}

QString PdfExport::chooseFile(const QString& templateName, const QStringList& numbers) {
    QString path = Prompter::current().chooseSaveFile(
        QStringLiteral("导出PDF"), suggestedPath(templateName, numbers), QStringLiteral("PDF 文件 (*.pdf)"));
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}

void PdfExport::reportWritten(const QString& path) {
    Prompter::current().ask({QStringLiteral("提示信息"),
                             QStringLiteral("已导出：%1").arg(QDir::toNativeSeparators(path)),
                             Prompter::Icon::Information, Prompter::Buttons::Ok});
}
