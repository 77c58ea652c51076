// The print run of the attachment form (kind 3, every field of its print list filled) to a PDF
// file, against the time the same kind of printer (PDF output, high resolution) needs to open and
// close an empty page.
//
// Goal: the print run takes less than 50 ms above the empty page, averaged over several runs.
// The run is the program's own: storing the template row, saving the layout file, reading the
// offset file for every text and painting the page.

#include "BenchSupport.h"

#include "catalogue/Catalogue.h"
#include "common/Fonts.h"
#include "common/InstallDir.h"
#include "common/Prompter.h"
#include "data/RecordSet.h"
#include "databound/FieldCheck.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"
#include "kinds/KindForm.h"
#include "kinds/OffsetFileLink.h"
#include "kinds/TemplateStore.h"
#include "printing/PrintOutput.h"
#include "printing/PrintRun.h"
#include "store/Database.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

constexpr int kKind = 3;
constexpr int kRuns = 10;
constexpr double kGoalMs = 50.0;

// Every field of the print list gets a text of its own; check boxes alternate.
int fill(KindForm& form) {
    int filled = 0, n = 0;
    for (const QString& name : form.def().printOrder) {
        if (FieldEdit* e = form.edit(name)) {
            e->setText(QStringLiteral("%1 进口货物 No.%2").arg(name.toUpper()).arg(1000 + n++));
            ++filled;
        } else if (FieldMemo* m = form.memo(name)) {
            m->setPlainText(
                QStringLiteral("%1 上海贸易有限公司 box 12 kg\n第二行 %1 集装箱运输").arg(name.toUpper()));
            ++filled;
        } else if (FieldCheck* c = form.check(name)) {
            c->setChecked(n++ % 2 == 0);
            ++filled;
        }
    }
    return filled;
}

// Opens and closes one empty page on a high-resolution PDF printer.
void emptyPage(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("cannot open the PDF printer");
    painter.end();
}

} // namespace

int main(int argc, char** argv) {
    bench::GuiApp app(argc, argv);

    bench::TempInstallation dir;
    if (!dir.isValid())
        return 2;
    Database::open();
    RecordSet q7(QStringLiteral("q7"));
    q7.setBaseTable(QStringLiteral("djmc"), QStringLiteral("单据名称"));
    const ErrorReport report = [](const AppError& e) { Prompter::current().showError(e.text()); };
    TemplateStore store(&q7, report);
    PrintOutput output;

    // The form as the main window builds it: shown, template name assigned, offset file attached.
    const Catalogue::KindDef& def = Catalogue::kind(kKind);
    KindForm form(def);
    form.resize(1400, 900);
    form.show();
    QApplication::processEvents();
    form.setTemplateName(def.templateName);
    attachOffsetFile(form, report);
    form.showSettings({QStringLiteral("0"), QStringLiteral("0"), FormOrientation::Paper::Landscape});
    const int filled = fill(form);
    QApplication::processEvents();
    std::printf("kind %d: %d fields in the print list, %d filled\n", kKind, int(def.printOrder.size()),
                filled);

    const QString runPdf = dir.filePath(QStringLiteral("run.pdf"));
    const QString emptyPdf = dir.filePath(QStringLiteral("empty.pdf"));
    output.setPdfFile(runPdf);
    // One of each first: fonts and the PDF engine are loaded once per program.
    emptyPage(emptyPdf);
    PrintRun::print(form.page(), output, store.storing(form));

    double runTotal = 0, emptyTotal = 0;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        emptyPage(emptyPdf);
        const double e = bench::msSince(t);
        t.start();
        PrintRun::print(form.page(), output, store.storing(form));
        const double r = bench::msSince(t);
        emptyTotal += e;
        runTotal += r;
        std::printf("run %d: print run %.1f ms, empty page %.1f ms\n", i + 1, r, e);
    }
    const double run = runTotal / kRuns, empty = emptyTotal / kRuns;
    const qint64 pdfSize = QFileInfo(runPdf).size();
    std::printf("average of %d: print run %.1f ms, empty page %.1f ms, above it %.1f ms (goal < %.0f ms); "
                "PDF %lld bytes\n",
                kRuns, run, empty, run - empty, kGoalMs, static_cast<long long>(pdfSize));

    bool ok = true;
    if (filled != def.printOrder.size() || pdfSize <= QFileInfo(emptyPdf).size()) {
        std::printf("FAIL: the form was not filled or the PDF holds nothing\n");
        ok = false;
    }
    if (run - empty >= kGoalMs) {
        std::printf("FAIL: the print run takes %.1f ms above the empty page\n", run - empty);
        ok = false;
    }
    std::printf(ok ? "PASS\n" : "FAIL\n");
    Database::close();
    return ok ? 0 : 1;
}
