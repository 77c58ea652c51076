/*
 * Runs SQLite's quick_check on a background reader when the open store asks for it. The reader's
 * rows or its failure text become one damage detail, and report() passes that detail to checked. A
 * non-empty detail first shows an error box that names the store and the backup to restore.
 */
#include "app/StoreWatch.h"

#include "app/RestoreRun.h"
#include "backup/BackupCatalog.h"

#include "common/InstallDir.h"
#include "common/Prompter.h"
#include "data/BackgroundReader.h"
#include "store/Database.h"
#include "store/StoreCheck.h"

#include <QStringList>

StoreWatch::StoreWatch(QObject* parent)
    : QObject(parent), m_reader(new BackgroundReader(Database::connectionName(), this)) {
    connect(m_reader, &BackgroundReader::ready, this,
            [this](quint64, const std::shared_ptr<SnapshotReader::Snapshot>& lines) {
                // Each row's first column is one line of the check's output; StoreCheck decides
                // from them whether the store is sound.
                QStringList text;
                for (int i = 0; i < lines->rows.size(); ++i)
                    text << lines->rows.value(i, 0).toString();
                const StoreCheck::Outcome health = StoreCheck::fromLines(text);
                report(health.result == StoreCheck::Result::Sound ? QString() : health.detail);
            });
    // A check that could not run is reported as damage, with the reader's text as the detail.
    connect(m_reader, &BackgroundReader::failed, this,
            [this](quint64, const QString& text) { report(text); });
}

void StoreWatch::startIfNeeded() {
    // Runs only when the database reports that the check was put off at open.
    if (Database::checkAfterStart())
        m_reader->start(QStringLiteral("PRAGMA quick_check"), {});
}

bool StoreWatch::isChecking() const {
    return m_reader->busy();
}

void StoreWatch::report(const QString& detail) {
    if (!detail.isEmpty()) {
        // Backups that fail their own check are not kept: the newest in the list is sound.
        const QList<Backup> backups = BackupCatalog::list();
        const QString advice = backups.isEmpty() ? QStringLiteral("请在“数据备份”中恢复一份备份")
                                                 : QStringLiteral("请在“数据备份”中恢复最新的完好备份：%1")
                                                       .arg(RestoreRun::describe(backups.first()));
        Prompter::current().showError(QStringLiteral("数据库“%1”已损坏：\n%2\n\n%3；恢复之前不要再修改单据。")
                                          .arg(InstallDir::file(Database::fileName()), detail, advice));
    }
    // Emitted on every outcome, with an empty detail for a sound store.
    emit checked(detail);
}
