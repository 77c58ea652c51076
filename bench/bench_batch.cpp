// A batch of attachment documents (kind 3, every field filled) printed from the list to one PDF
// file, against the print run of one document.
//
// Goals: the batch takes at most twice the single print run's time per page, and the program's
// peak memory after a batch of 500 pages is within 20 % of its peak after a batch of 50: pages
// are laid out one document at a time, not kept as pictures.

#include "BenchSupport.h"
#include "BenchWindow.h"

#include "app/DocumentKind.h"
#include "app/KindPrinting.h"
#include "app/TForm1.h"
#include "data/RecordSet.h"
#include "kinds/KindForm.h"
#include "printing/PrintOutput.h"
#include "records/RecordGrid.h"
#include "store/Database.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <cstdio>
#include <random>

namespace {

constexpr int kKind = 3;
constexpr int kDocuments = 500;
constexpr int kSmallBatch = 50;

void insertDocuments(const Catalogue::KindDef& def, int n) {
    QSqlDatabase db = QSqlDatabase::database(Database::connectionName());
    std::mt19937 rng(7);
    QStringList names, marks;
    for (const QString& c : def.printOrder) {
        names << c;
        marks << QStringLiteral("?");
    }
    db.transaction();
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("insert into %1 (%2) values (%3)").arg(def.table, names.join(','), marks.join(',')));
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < names.size(); ++c)
            q.addBindValue(QString::fromUtf8(bench::randomText(rng)));
        q.exec();
    }
    db.commit();
}

void selectRows(RecordGrid* grid, int count) {
    QAbstractItemModel* m = grid->model();
    grid->selectionModel()->select(QItemSelection(m->index(0, 0), m->index(count - 1, m->columnCount() - 1)),
                                   QItemSelectionModel::ClearAndSelect);
}

} // namespace

int main(int argc, char** argv) {
    bench::GuiApp app(argc, argv);
    bench::TempInstallation dir;
    if (!dir.isValid())
        return 2;
    TForm1 window;
    if (!bench::startWindow(window))
        return 2;
    window.show();
    QApplication::processEvents();

    DocumentKind* kind = window.kind(kKind);
    insertDocuments(kind->def(), kDocuments);
    kind->query()->close();
    kind->query()->open();
    QTabWidget* pgc = window.pages();
    pgc->setCurrentWidget(kind->form());
    QApplication::processEvents();

    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    window.printOutput().setPdfFile(pdf);

    // The single print run, as 打印 on the form tab; the first one loads fonts and engines.
    kind->query()->setCurrentRow(0);
    kind->printing()->print();
    std::vector<double> singles;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        kind->printing()->print();
        singles.push_back(bench::msSince(t));
    }
    const double single = bench::median(singles);

    auto batch = [&](int count) {
        selectRows(kind->grid(), count);
        QElapsedTimer t;
        t.start();
        kind->printing()->batch(RecordGrid::Batch::Print);
        return bench::msSince(t);
    };
    const double small = batch(kSmallBatch);
    const long long peakSmall = bench::statusKb("VmHWM");
    const double large = batch(kDocuments);
    const long long peakLarge = bench::statusKb("VmHWM");
    const qint64 size = QFileInfo(pdf).size();

    const double perPage = large / kDocuments;
    std::printf("single print run %.1f ms (median of 5)\n", single);
    std::printf(
        "batch of %d: %.0f ms, %.1f ms a page; batch of %d: %.0f ms, %.1f ms a page; PDF %lld bytes\n",
        kSmallBatch, small, small / kSmallBatch, kDocuments, large, perPage, static_cast<long long>(size));
    std::printf("a batch page takes %.2f× the single print run (goal <= 2×)\n", perPage / single);
    std::printf("peak memory after %d pages %lld kB, after %d pages %lld kB: %+.1f %% (goal <= 20 %%)\n",
                kSmallBatch, peakSmall, kDocuments, peakLarge, 100.0 * (peakLarge - peakSmall) / peakSmall);
    const bool ok = size > 0 && perPage <= 2 * single && peakLarge <= peakSmall * 1.2;
    std::printf(ok ? "PASS\n" : "FAIL\n");
    return ok ? 0 : 1;
}
