#include "app/RestoreRun.h"

#include "app/BackupProgress.h"
#include "app/IndexProgress.h"
#include "app/TForm1.h"
#include "backup/BackupMaker.h"
#include "backup/BackupRestore.h"
#include "common/AppError.h"
#include "common/AppTitle.h"
#include "common/Prompter.h"
#include "data/Database.h"
#include "data/StoreDamaged.h"
#include "kinds/Catalogue.h"

#include <QStringList>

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

bool RestoreRun::run(const Backup& backup) {
    const QString question =
        QStringLiteral("确实要用%1恢复数据吗？\n\n恢复前，当前的数据会先另做一份备份（名称中有“恢复前”），"
                       "正在编辑的单据会先保存。")
            .arg(describe(backup));
    if (Prompter::current().ask({QStringLiteral("数据备份"), question, Prompter::Icon::Question,
                                 Prompter::Buttons::YesNo}) != Prompter::Answer::Yes)
        return false;
    // An edit is saved or the restore does not happen: it is never dropped unseen.
    if (!m_window.postPendingEdits())
        return false;
    BackupRestore::check(backup);
    {
        BackupProgress progress(QStringLiteral("正在备份当前数据…"), &m_window);
        BackupMaker::make(true, progress.callback());
    }
    m_window.closeRecordSets();
    Database::close();
    try {
        BackupProgress progress(QStringLiteral("正在恢复数据…"), &m_window);
        BackupRestore::replaceStore(backup, progress.callback());
        BackupRestore::replaceFiles(backup);
    } catch (...) {
        // The store is as it was: the window works on with it.
        Database::open();
        m_window.reloadAfterRestore();
        throw;
    }
    {
        // An older backup may come from before the search index.
        IndexProgress index(&m_window);
        Database::open(index.callback());
    }
    m_window.reloadAfterRestore();
    Prompter::current().ask({QStringLiteral("数据备份"),
                             QStringLiteral("数据已恢复为%1。").arg(describe(backup)),
                             Prompter::Icon::Information, Prompter::Buttons::Ok});
    return true;
}

bool RestoreRun::offerAfterDamage(const StoreDamaged& damage) {
    const QList<Backup> backups = BackupCatalog::list();
    if (backups.isEmpty()) {
        Prompter::current().showError(damage.text() + QStringLiteral("\n\n没有可用来恢复的备份。"));
        return false;
    }
    const Backup& newest = backups.first();
    const QString text =
        damage.text() +
        QStringLiteral("\n\n最新的备份是%1。\n是否用这份备份恢复数据？").arg(describe(newest));
    if (Prompter::current().ask({AppTitle::application(), text, Prompter::Icon::Stop,
                                 Prompter::Buttons::YesNo}) != Prompter::Answer::Yes)
        return false;
    try {
        BackupRestore::check(newest);
        {
            BackupProgress progress(QStringLiteral("正在恢复数据…"), nullptr);
            BackupRestore::replaceStore(newest, progress.callback());
        }
        BackupRestore::replaceFiles(newest);
        IndexProgress index(nullptr);
        Database::open(index.callback());
    } catch (const AppError& e) {
        Prompter::current().showError(e.text());
        return false;
    }
    return true;
}
