#include "app/RestoreRun.h"

#include "app/Application.h"
#include "app/BackupProgress.h"
#include "app/IndexProgress.h"
#include "app/RecordSetOwner.h"
#include "backup/BackupMaker.h"
#include "backup/BackupRestore.h"
#include "catalogue/Catalogue.h"
#include "common/AppError.h"
#include "common/AppTitle.h"
#include "common/InstallDir.h"
#include "common/Prompter.h"
#include "store/Database.h"
#include "store/StoreDamaged.h"
#include "store/StoreFiles.h"
#include "store/StoreLock.h"

#include <QFileInfo>
#include <QStringList>
#include <optional>

QString RestoreRun::describe(const Backup& backup) {
    const QList<int> counts = BackupCatalog::documentCounts(backup);
    QStringList parts;
    const auto& kinds = Catalogue::kinds();
    for (qsizetype k = 0; k < counts.size() && k < qsizetype(kinds.size()); ++k)
        parts << QStringLiteral("%1 %2 份")
                     .arg(kinds[k].formCaption,
                          counts[k] < 0 ? QStringLiteral("?") : QString::number(counts[k]));
    return QStringLiteral("%1 的备份（%2）")
        .arg(backup.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), parts.join(QStringLiteral("、")));
}

namespace {
// Held while the store is replaced: no other copy of the program has it open, and one that
// starts meanwhile waits at its open.
class Alone {
public:
    explicit Alone(const QString& store) {
        if (!StoreLock::takeAlone(store))
            throw AppError(QStringLiteral("本程序的另一个副本（另一个窗口）正在使用数据库“%1”，"
                                          "现在不能恢复。\n请先退出本程序的其他副本，再恢复。")
                               .arg(store));
    }
    Alone(const Alone&) = delete;
    Alone& operator=(const Alone&) = delete;
    ~Alone() { StoreLock::endAlone(Database::isOpen()); }
};

// The present store is kept before it is replaced, also when the program could not open it: as
// a backup marked 恢复前 when it can be read, else moved aside as it is. Returns the store the
// numbers handed out are to be taken from when it is no longer in its place.
QString keepPresent(QWidget* window) {
    const QString store = InstallDir::file(Database::fileName());
    BackupProgress progress(QStringLiteral("正在备份当前数据…"), window);
    if (Database::isOpen()) {
        BackupMaker::make(true, progress.callback());
        return QString();
    }
    if (!QFileInfo::exists(store))
        return StoreFiles::keptAside(store); // a damaged store stands aside already
    try {
        BackupMaker::makeOfFile(store, true, progress.callback());
        return QString();
    } catch (const AppError&) {
        return StoreFiles::keepAside(store);
    }
}

// The newest backup that passes its check; the list is empty when none does.
QList<Backup> newestSound() {
    for (const Backup& b : BackupCatalog::list()) {
        try {
            BackupRestore::check(b);
            return {b};
        } catch (const AppError&) {
        }
    }
    return {};
}
} // namespace

bool RestoreRun::run(const Backup& backup) {
    const QString question =
        QStringLiteral("确实要用%1恢复数据吗？\n\n恢复前，当前的数据会先另做一份备份（名称中有“恢复前”），"
                       "正在编辑的单据会先保存。")
            .arg(describe(backup));
    if (Prompter::current().ask({QStringLiteral("数据备份"), question, Prompter::Icon::Question,
                                 Prompter::Buttons::YesNo}) != Prompter::Answer::Yes)
        return false;
    // An edit is saved or the restore does not happen: it is never dropped unseen.
    if (!m_sets.postPendingEdits())
        return false;
    BackupRestore::check(backup);
    const bool wasOpen = Database::isOpen();
    std::optional<Alone> alone;
    alone.emplace(InstallDir::file(Database::fileName()));
    const QString former = keepPresent(m_parent);
    m_sets.closeRecordSets();
    Database::close();
    try {
        BackupProgress progress(QStringLiteral("正在恢复数据…"), m_parent);
        BackupRestore::replaceStore(backup, progress.callback(), former);
        BackupRestore::replaceFiles(backup);
    } catch (...) {
        // The store is as it was: the window works on with it.
        if (wasOpen)
            Database::open();
        m_sets.reloadAfterRestore();
        throw;
    }
    {
        // An older backup may come from before the search index.
        IndexProgress index(m_parent);
        Database::open(index.callback());
    }
    m_sets.reloadAfterRestore();
    alone.reset(); // other copies may start while the message is read
    Prompter::current().ask({QStringLiteral("数据备份"),
                             QStringLiteral("数据已恢复为%1。").arg(describe(backup)),
                             Prompter::Icon::Information, Prompter::Buttons::Ok});
    return true;
}

bool RestoreRun::offerAfterDamage(const StoreDamaged& damage) {
    const QList<Backup> sound = newestSound();
    if (sound.isEmpty()) {
        Application::report(AppError(damage.text() + QStringLiteral("\n\n没有可用来恢复的备份。")));
        return false;
    }
    const Backup& newest = sound.first();
    const QString text = damage.text() + QStringLiteral("\n\n最新的完好备份是%1。\n是否用这份备份恢复数据？"
                                                        "（也可以稍后在“数据备份”中选择其他备份。）")
                                             .arg(describe(newest));
    if (Prompter::current().ask({AppTitle::application(), text, Prompter::Icon::Stop,
                                 Prompter::Buttons::YesNo}) != Prompter::Answer::Yes)
        return false;
    try {
        const Alone alone(InstallDir::file(Database::fileName()));
        {
            BackupProgress progress(QStringLiteral("正在恢复数据…"), nullptr);
            BackupRestore::replaceStore(newest, progress.callback(), damage.keptPath());
        }
        BackupRestore::replaceFiles(newest);
        IndexProgress index(nullptr);
        Database::open(index.callback());
    } catch (const AppError& e) {
        Application::report(e);
        return false;
    }
    return true;
}
