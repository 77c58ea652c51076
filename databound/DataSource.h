#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>

class BoundField;
class QWidget;
class RecordSet;

// Connects one record set to the controls that show it. A change of the current row (or an
// open/close/cancel) refreshes every bound control without starting an edit; a change the user
// makes in a control starts the edit (a new row on an empty set) and goes into the row at once.
// Text the program sets while the row is being edited or entered goes into the row too; text it
// sets while the set is only browsing is shown and not stored.
class DataSource : public QObject {
    Q_OBJECT
public:
    DataSource(const QString& name, RecordSet* set, QObject* parent = nullptr);

    RecordSet* recordSet() const { return m_set; }

    // Shows `column` of the current row in `field` and takes the user's changes of it.
    void bind(BoundField* field, const QString& column);

    // Shows the current row in every bound control.
    void refresh();
    // True while the controls are being set from the row (the text is the row's, not a change).
    bool isRefreshing() const { return m_refreshing; }

signals:
    // Every bound control shows the current row (after an open, close, row or state change).
    void refreshed();

private:
    struct Binding {
        QPointer<QWidget> widget; // null once the control is gone
        BoundField* field = nullptr;
        QString column;
    };
    void refreshColumn(int column);
    void show(const Binding& b);
    QVariant shownValue(const Binding& b) const;
    // The user is about to change a control: the set goes into editing (a new row when empty).
    void beginUserEdit();
    // The user changed a control; if the edit could not be started before the change, start
    // it now and keep what the user typed.
    void userChanged(int binding);
    // Text the program or the user put into a control goes into the row while it is edited.
    void controlChanged(int binding);

    RecordSet* m_set;
    QVector<Binding> m_bindings;
    bool m_refreshing = false;
};
