#pragma once

#include <QObject>
#include <QString>

class BackgroundReader;

// The page-by-page check of a store too large to have it at open, run on a thread of its own
// after the start while the clerk works. Damage it finds is reported with what to do about it;
// the store is left as it is, for the user to restore a backup from 数据备份.
class StoreWatch : public QObject {
    Q_OBJECT
public:
    explicit StoreWatch(QObject* parent = nullptr);
    // Starts the check when the open store needs it.
    void startIfNeeded();
    bool isChecking() const;

signals:
    // The check is over; `detail` is empty when the store is sound.
    void checked(const QString& detail);

private:
    void report(const QString& detail);

    BackgroundReader* m_reader;
};
