// Template pictures decoded in the child process, as the forms load them.
//
// Measures: the time until the slow metafile (a small file the converter would work on for
// minutes) is refused with the program's default time limit; the longest stall of the window's
// event loop while bad pictures load on two forms; the time and the peak resident memory with a
// 600-dpi A4 scan (4960 x 7016 JPEG) on all four forms, for this process and for the largest
// decoder process.
//
// Goals: refused within the time limit plus one second; no stall of the event loop longer than
// 100 ms; this process's peak grows by less than 64 MB with the four scans (a decoded page would
// take 139 MB each).

#include "BenchSupport.h"

#include "EmfWriter.h"
#include "ScriptedPrompter.h"
#include "catalogue/Catalogue.h"
#include "common/Fonts.h"
#include "common/InstallDir.h"
#include "common/Prompter.h"
#include "data/RecordSet.h"
#include "kinds/KindForm.h"
#include "kinds/PictureDecoder.h"
#include "kinds/TemplatePicture.h"
#include "kinds/TemplateStore.h"
#include "store/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

QByteArray slowMetafile(int repeats) {
    EmfWriter w;
    w.fillRect(QRect(0, 0, 99, 99), 0x0000FF).advancedGraphicsMode().worldTransform(10, 0, 0, 10, 0, 0);
    w.font(-20, QStringLiteral("Arial"));
    for (int i = 0; i < repeats; ++i)
        w.text(QPoint(-2, 2), QStringLiteral("鬱"));
    return w.bytes();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// The longest gap between two ticks of a 1 ms timer on this thread while `work` runs.
class Heartbeat {
public:
    Heartbeat() {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = qMax(m_longest, bench::msSince(m_clock));
            m_clock.restart();
        });
        m_clock.start();
        m_timer.start();
    }
    double longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_longest = 0;
};

} // namespace

int main(int argc, char** argv) {
    bench::GuiApp app(argc, argv);
    bench::TempInstallation dir;
    if (!dir.isValid())
        return 2;
    ScriptedPrompter prompter; // records the error boxes instead of showing them
    Database::open();
    RecordSet q7(QStringLiteral("q7"));
    q7.setBaseTable(QStringLiteral("djmc"), QStringLiteral("单据名称"));
    TemplateStore store(&q7, [](const AppError& e) { Prompter::current().showError(e.text()); });
    std::vector<std::unique_ptr<KindForm>> forms;
    for (const Catalogue::KindDef& def : Catalogue::kinds()) {
        forms.push_back(std::make_unique<KindForm>(def));
        forms.back()->setTemplateName(def.templateName);
        store.attach(*forms.back());
    }
    auto busy = [&] {
        for (auto& f : forms)
            if (store.isLoadingPicture(*f))
                return true;
        return false;
    };
    // Shows `path` on the forms numbered in `kinds` one right after the other; the time until
    // every one of them has its answer, and the longest stall of the event loop meanwhile.
    auto showOn = [&](const QString& path, std::initializer_list<int> kinds, double* stallMs) {
        Heartbeat heartbeat;
        QElapsedTimer t;
        t.start();
        for (int n : kinds)
            forms[n - 1]->setPicturePath(path);
        while (busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (stallMs)
            *stallMs = heartbeat.longestMs();
        return bench::msSince(t);
    };

    // The bad metafiles, on two forms each, with the program's own limits.
    const QString slow = dir.filePath(QStringLiteral("slow.emf"));
    const QString glyphs = dir.filePath(QStringLiteral("glyphs.emf"));
    const QString cut = dir.filePath(QStringLiteral("cut.emf"));
    // Drawn often enough to outlast the time limit on a quiet machine as well as on a busy one.
    write(slow, slowMetafile(2000));
    write(glyphs,
          EmfWriter().font(-20, QStringLiteral("Arial")).glyphs(QPoint(10, 40), {36, 37, 38}).bytes());
    EmfWriter cutWriter;
    cutWriter.font(-20, QStringLiteral("Arial")).text(QPoint(10, 40), QStringLiteral("ABCDEFGH"));
    write(cut, cutWriter.bytes().left(cutWriter.recordOffset(2) + 40));
    std::printf("time limit %d ms, memory limit %lld MB\n", PictureDecoder::timeLimit(),
                PictureDecoder::memoryLimit() >> 20);
    double worstStall = 0;
    bool ok = true;
    for (const QString& path : {slow, glyphs, cut}) {
        prompter.clear();
        double stall = 0;
        const double ms = showOn(path, {1, 2}, &stall);
        worstStall = qMax(worstStall, stall);
        std::printf("%-10s on two forms: answered after %7.0f ms, longest stall %5.1f ms, %s\n",
                    qPrintable(QFileInfo(path).fileName()), ms, stall,
                    prompter.messages.isEmpty() ? "shown" : qPrintable(prompter.texts().value(0)));
        if (path == slow) {
            const bool refused = ms <= PictureDecoder::timeLimit() + 1000 && prompter.messages.size() == 2;
            ok = ok && refused;
            std::printf("goal: the slow metafile refused on both forms within %d ms: %s\n",
                        PictureDecoder::timeLimit() + 1000, refused ? "met" : "MISSED");
        }
    }
    std::printf("goal: no stall of the event loop over 100 ms (worst %.1f ms): %s\n", worstStall,
                worstStall <= 100 ? "met" : "MISSED");
    ok = ok && worstStall <= 100;

    // A 600-dpi A4 scan on every form.
    const QString scan = dir.filePath(QStringLiteral("scan.jpg"));
    {
        QImage page(4960, 7016, QImage::Format_Grayscale8);
        page.fill(Qt::white);
        QPainter p(&page);
        p.setPen(QPen(Qt::black, 6));
        for (int y = 300; y < 7016; y += 220) // the lines of a printed form
            p.drawLine(200, y, 4760, y);
        p.end();
        if (!page.save(scan, "JPEG", 85))
            return 2;
    }
    QApplication::processEvents();
    const long long hwmBefore = bench::statusKb("VmHWM"), rssBefore = bench::statusKb("VmRSS");
    double stall = 0;
    prompter.clear();
    const double ms = showOn(scan, {1, 2, 3, 4}, &stall);
    const long long hwmAfter = bench::statusKb("VmHWM"), rssAfter = bench::statusKb("VmRSS");
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    std::printf("600-dpi A4 scan (%lld KB) on four forms: %.0f ms, longest stall %.1f ms, %s\n",
                QFileInfo(scan).size() / 1024, ms, stall,
                prompter.messages.isEmpty() ? "shown" : qPrintable(prompter.texts().value(0)));
    for (auto& f : forms)
        std::printf("  %s holds %dx%d\n", qPrintable(f->def().templateName), f->picture()->image().width(),
                    f->picture()->image().height());
    std::printf("this process: peak %lld MB before, %lld MB after (resident %lld -> %lld MB); "
                "largest decoder process: peak %ld MB\n",
                hwmBefore / 1024, hwmAfter / 1024, rssBefore / 1024, rssAfter / 1024,
                children.ru_maxrss / 1024);
    const bool memOk = prompter.messages.isEmpty() && hwmAfter - hwmBefore < 64 * 1024;
    std::printf("goal: the peak grows by less than 64 MB: %s\n", memOk ? "met" : "MISSED");
    ok = ok && memOk;

    forms.clear();
    Database::close();
    Prompter::setCurrent(nullptr);
    return ok ? 0 : 1;
}
