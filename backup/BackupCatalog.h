#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One backup in the folder `backup/` of the installation: the store's copy
// trfp-YYYYMMDD-HHMMSS.db and, beside it, a folder of the same name with the layout folder Kdini
// and the offset files config1.txt..config4.txt as they were.
struct Backup {
    QString file;       // the store's copy
    QString filesDir;   // the folder with Kdini and the offset files
    QDateTime time;     // when it was made, from its name
    bool beforeRestore; // made just before a restore ("恢复前" in the name)
    qint64 size;        // of the store's copy, in bytes
};

// The backups that exist, and the names of new ones.
class BackupCatalog {
public:
    // How many backups are kept; older ones are removed after each new one.
    static constexpr int kKept = 30;

    // `backup` in the installation folder.
    static QString folder();
    // Every backup, newest first.
    static QList<Backup> list();
    // A name for a backup made at `time` that no backup has yet, without the ".db".
    static QString newName(const QDateTime& time, bool beforeRestore);
    // Removes all but the newest kKept backups, each with its folder. Throws AppError when one
    // cannot be removed.
    static void rotate();
    // The number of documents in each record table of a backup (jk1..jk4), -1 where the table
    // cannot be read.
    static QList<int> documentCounts(const Backup& backup);
};
