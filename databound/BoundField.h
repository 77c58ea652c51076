#pragma once

#include <QVariant>
#include <functional>

class QObject;
class QWidget;

// A field control that a DataSource binds to a column: the one-line edit, the memo and the check
// box. The data source reads and shows values through this interface alone, so a new kind of
// control needs no change there.
class BoundField {
public:
    // What the data source does when the control reports.
    struct Listener {
        // Before a change of the user's lands (key, input method, paste, drop, click), so that the
        // edit of the row can start first and the change goes into the row being edited.
        std::function<void()> aboutToUserEdit;
        // After the user changed the value (never for a value the program showed).
        std::function<void()> userEdited;
        // After any change of the value, the program's included.
        std::function<void()> changed;
    };

    virtual ~BoundField() = default;

    // The control itself, whose life the data source watches.
    virtual QWidget* widget() = 0;
    // The value as it goes into the column: the whole text, or 1 / 0 for a check box.
    virtual QVariant value() const = 0;
    // Shows `value` (Null as empty or unchecked). A control that shows it already is left as it
    // is, so the cursor of the one being typed into stays where it is.
    virtual void showValue(const QVariant& value) = 0;
    // Where the caret stands in the value (0 for a control without one), and the value shown
    // again with the caret put back there: for what the user typed, when starting the edit
    // showed the row as stored over it.
    virtual int caret() const = 0;
    virtual void restoreValue(const QVariant& value, int caret) = 0;
    // Connects the control's own signals to `listener` for the life of `context`.
    virtual void listen(QObject* context, const Listener& listener) = 0;
};
