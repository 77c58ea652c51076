// Opening the print preview of the attachment form (kind 3, every field of its print list filled)
// until its page is first painted on screen, against opening the preview of the same form empty.
//
// Goal: the filled form's preview is on screen within 150 ms above the empty one's (median of
// several openings). The preview runs the print list through the print run's own placement and
// paints the texts with the form's picture under them.

#include "BenchSupport.h"

#include "common/Prompter.h"
#include "data/RecordSet.h"
#include "databound/FieldCheck.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"
#include "kinds/KindForm.h"
#include "kinds/OffsetFileLink.h"
#include "kinds/TemplatePicture.h"
#include "kinds/TemplateStore.h"
#include "preview/PreviewDialog.h"
#include "store/Database.h"

#include <QGraphicsView>
#include <QImage>
#include <QPrintPreviewWidget>
#include <cstdio>
#include <memory>

namespace {

constexpr int kKind = 3;
constexpr int kRuns = 9;
constexpr double kGoalMs = 150.0;

void fill(KindForm& form) {
    int n = 0;
    for (const QString& name : form.def().printOrder) {
        if (FieldEdit* e = form.edit(name))
            e->setText(QStringLiteral("%1 进口货物 No.%2").arg(name.toUpper()).arg(1000 + n++));
        else if (FieldMemo* m = form.memo(name))
            m->setPlainText(
                QStringLiteral("%1 上海贸易有限公司 box 12 kg\n第二行 %1 集装箱运输").arg(name.toUpper()));
        else if (FieldCheck* c = form.check(name))
            c->setChecked(n++ % 2 == 0);
    }
}

// Notes when the watched widget is first painted.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Milliseconds from the click's work to the page on screen.
double openPreview(KindForm& form) {
    QElapsedTimer t;
    t.start();
    PreviewDialog dialog(form, PreviewDocuments{});
    dialog.build();
    dialog.resize(1400, 900);
    FirstPaint watch;
    QGraphicsView* view = dialog.view()->findChild<QGraphicsView*>();
    view->viewport()->installEventFilter(&watch);
    dialog.show();
    while (!watch.painted && t.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = bench::msSince(t);
    dialog.hide();
    return watch.painted ? ms : 1e9;
}

} // namespace

int main(int argc, char** argv) {
    bench::GuiApp app(argc, argv);
    bench::TempInstallation dir;
    if (!dir.isValid())
        return 2;
    Database::open();
    const ErrorReport report = [](const AppError& e) { Prompter::current().showError(e.text()); };

    // Both forms as the main window builds them, with a picture of the scan's size under them.
    const Catalogue::KindDef& def = Catalogue::kind(kKind);
    std::unique_ptr<KindForm> forms[2];
    for (auto& form : forms) {
        form = std::make_unique<KindForm>(def);
        form->resize(1400, 900);
        form->show();
        QApplication::processEvents();
        attachOffsetFile(*form, report);
        form->showSettings({QStringLiteral("0"), QStringLiteral("0"), FormOrientation::Paper::Landscape});
        QImage picture(form->picture()->size() * 2, QImage::Format_RGB32);
        picture.fill(Qt::white);
        form->picture()->setImage(picture);
    }
    KindForm& empty = *forms[0];
    KindForm& filled = *forms[1];
    fill(filled);
    QApplication::processEvents();

    // One of each first: fonts and the painting engines load once per program.
    openPreview(empty);
    openPreview(filled);
    std::vector<double> e, f;
    for (int i = 0; i < kRuns; ++i) {
        e.push_back(openPreview(empty));
        f.push_back(openPreview(filled));
        std::printf("run %d: filled %.1f ms, empty %.1f ms\n", i + 1, f.back(), e.back());
    }
    const double fm = bench::median(f), em = bench::median(e);
    std::printf("median of %d: filled form %.1f ms, empty form %.1f ms, above it %.1f ms (goal < %.0f ms)\n",
                kRuns, fm, em, fm - em, kGoalMs);
    const bool ok = fm < 1e8 && em < 1e8 && fm - em < kGoalMs;
    std::printf(ok ? "PASS\n" : "FAIL\n");
    Database::close();
    return ok ? 0 : 1;
}
