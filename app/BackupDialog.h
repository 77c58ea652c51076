#pragma once

#include "backup/BackupCatalog.h"

#include <QDialog>
#include <QList>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

// The dialog of the toolbar's 数据备份: a backup made now, the list of backups with their date,
// size and documents of each kind, and a restore of the chosen one. With the store on a server
// the dialog only says that the server's administrator keeps the backups.
class BackupDialog : public QDialog {
    Q_OBJECT
public:
    // Carries out a restore of the chosen backup (asking first); true when the store was replaced.
    using Restorer = std::function<bool(const Backup&)>;

    BackupDialog(bool serverStore, Restorer restorer, QWidget* parent = nullptr);

    QTableWidget* list() const { return m_list; }
    QPushButton* backupButton() const { return m_backup; }
    QPushButton* restoreButton() const { return m_restore; }
    QPushButton* closeButton() const { return m_close; }

public slots:
    void backupNowClick(); // 立即备份
    void restoreClick();   // 恢复…
    // Reads the backups again.
    void refresh();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPushButton* addButton(const QString& text, const QString& name);

    bool m_server;
    Restorer m_restorer;
    QList<Backup> m_backups;
    QLabel* m_note = nullptr;
    QTableWidget* m_list = nullptr;
    QPushButton* m_backup = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_close = nullptr;
};
