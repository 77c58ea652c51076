/*
 * Builds the backup dialog in one of two shapes, chosen once by the server flag: a note with only
 * a close button, or a table of local backups with buttons to back up now and to restore. The
 * table is filled by refresh, which runs on every show and after every backup or restore. refresh
 * replaces m_backups and sets the table to the same number of rows, so a table row is an index
 * into m_backups. The restore itself is done by the Restorer given by the caller; the dialog only
 * picks the row and reads the list again afterwards.
 */
#include "app/BackupDialog.h"

#include "app/BackupProgress.h"
#include "backup/BackupMaker.h"
#include "catalogue/Catalogue.h"
#include "common/Fonts.h"
#include "sql/Schema.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Uses the Chinese (China) locale, one decimal and 1024-based units, so 1536 bytes shows as 1.5 of
// the kilobyte unit.
QString sizeText(qint64 bytes) {
    return QLocale(QLocale::Chinese, QLocale::China)
        .formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// Items are right-aligned by default, for the size and count columns; the time column passes left
// alignment.
QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    return item;
}
} // namespace

BackupDialog::BackupDialog(bool serverStore, Restorer restorer, QWidget* parent)
    : QDialog(parent), m_server(serverStore), m_restorer(std::move(restorer)) {
    setObjectName(QStringLiteral("backupForm"));
    setWindowTitle(QStringLiteral("数据备份"));
    setFont(Fonts::dialogFont());

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("backupnote"));
    m_note->setWordWrap(true);
    // Made before the branch because both shapes of the dialog use the close button.
    m_close = addButton(QStringLiteral("关闭"), QStringLiteral("closebtn"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto* root = new QVBoxLayout(this);
    root->addWidget(m_note);
    auto* buttons = new QHBoxLayout;

    // Returns early, so m_list, m_backup and m_restore stay null in this shape; refresh checks
    // m_server before it touches them.
    if (m_server) {
        // The store is the server's: its backups are made and kept there, not by each clerk.
        m_note->setText(QStringLiteral("数据保存在服务器上，备份由服务器的管理员负责保管；"
                                       "如需恢复数据，请与服务器管理员联系。"));
        buttons->addStretch(1);
        buttons->addWidget(m_close);
        root->addLayout(buttons);
        resize(420, 140);
        return;
    }

    m_note->setText(
        QStringLiteral("程序每天第一次启动时自动备份数据，保留最近 %1 份备份。").arg(BackupCatalog::kKept));
    m_list = new QTableWidget(this);
    m_list->setObjectName(QStringLiteral("backuplist"));
    QStringList headers{QStringLiteral("备份时间"), QStringLiteral("大小")};
    // Two fixed columns come first, then one per catalogue kind in catalogue order; refresh writes
    // document counts from column 2 onwards.
    for (const auto& kind : Catalogue::kinds())
        headers << kind.formCaption;
    m_list->setColumnCount(int(headers.size()));
    m_list->setHorizontalHeaderLabels(headers);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 230);
    m_list->setColumnWidth(1, 90);
    for (int c = 2; c < m_list->columnCount(); ++c)
        m_list->setColumnWidth(c, 100);

    m_backup = addButton(QStringLiteral("立即备份"), QStringLiteral("backupbtn"));
    m_restore = addButton(QStringLiteral("恢复…"), QStringLiteral("restorebtn"));
    connect(m_backup, &QPushButton::clicked, this, &BackupDialog::backupNowClick);
    connect(m_restore, &QPushButton::clicked, this, &BackupDialog::restoreClick);
    // Restore is enabled only while a row is current.
    connect(m_list, &QTableWidget::itemSelectionChanged, this,
            [this] { m_restore->setEnabled(m_list->currentRow() >= 0); });

    buttons->addWidget(m_backup);
    buttons->addStretch(1);
    buttons->addWidget(m_restore);
    buttons->addWidget(m_close);
    root->addWidget(m_list, 1);
    root->addLayout(buttons);
    resize(860, 420);
}

QPushButton* BackupDialog::addButton(const QString& text, const QString& name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    // Without auto-default, Enter does not press whichever of these buttons has focus.
    b->setAutoDefault(false);
    return b;
}

// Reading the list on each show keeps it current each time the dialog opens.
void BackupDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    refresh();
}

void BackupDialog::refresh() {
    if (m_server)
        return;
    m_backups = BackupCatalog::list();
    m_list->setRowCount(int(m_backups.size()));
    // Rows are rebuilt from scratch for every backup, so no cell from an earlier list remains.
    for (int row = 0; row < m_backups.size(); ++row) {
        const Backup& b = m_backups.at(row);
        QString when = b.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (b.beforeRestore)
            when += QStringLiteral("（恢复前）");
        m_list->setItem(row, 0, cell(when, Qt::AlignLeft | Qt::AlignVCenter));
        m_list->setItem(row, 1, cell(sizeText(b.size)));
        const QList<int> counts = BackupCatalog::documentCounts(b);
        // Stops at whichever ends first, the counts or the kind columns: with 3 kinds there are 5
        // columns, so k runs 0 to 2 into columns 2 to 4. A negative count shows as "-".
        for (int k = 0; k < counts.size() && k + 2 < m_list->columnCount(); ++k)
            m_list->setItem(row, k + 2,
                            cell(counts.at(k) < 0 ? QStringLiteral("-") : QString::number(counts.at(k))));
    }
    // Selecting the first row enables Restore at once whenever any backup exists.
    if (!m_backups.isEmpty())
        m_list->selectRow(0);
    m_restore->setEnabled(m_list->currentRow() >= 0);
}

void BackupDialog::backupNowClick() {
    {
        // The progress object lives in an inner block, so its dialog is destroyed before refresh
        // reads the list.
        BackupProgress progress(QStringLiteral("正在备份数据…"), this);
        BackupMaker::make(false, progress.callback());
    }
    refresh();
}

void BackupDialog::restoreClick() {
    const int row = m_list->currentRow();
    // Guards against no selection and against a row index outside m_backups.
    if (row < 0 || row >= m_backups.size())
        return;
    // Copied, so that the chosen backup no longer depends on m_backups, which refresh replaces.
    const Backup chosen = m_backups.at(row);
    // On any exception the list is read again and the same exception is rethrown to the caller's
    // handlers; the restorer's return value is not used, and the list is read again either way.
    try {
        m_restorer(chosen);
    } catch (...) {
        refresh(); // a refused restore may still have made the copy of the present state
        throw;
    }
    refresh();
}
