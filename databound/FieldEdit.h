#pragma once

#include "databound/BoundField.h"

#include <QLineEdit>

// A one-line field control of a form, bound to a column through a DataSource.
//
// A text of any length is kept whole, but only its first shownLength characters are given to the
// line edit: Qt shapes the whole line again on every paint and every change, which takes about a
// second for a megabyte. The rest is kept behind the shown part and comes back with text(). An edit
// whose selection reaches the end of the shown part reaches the end of the text.
class FieldEdit : public QLineEdit, public BoundField {
    Q_OBJECT
public:
    static constexpr qsizetype shownLength = 100000;

    explicit FieldEdit(QWidget* parent = nullptr);

    // The text of the control, whole. These hide QLineEdit's own, which know only the shown part:
    // callers that hold a FieldEdit get the whole text.
    QString text() const { return QLineEdit::text() + m_hidden; }
    void setText(const QString& text);
    void clear() { setText(QString()); }
    // What is kept but not shown: empty unless the text is longer than shownLength.
    const QString& hiddenText() const { return m_hidden; }

    QWidget* widget() override { return this; }
    QVariant value() const override { return text(); }
    void showValue(const QVariant& value) override;
    int caret() const override { return cursorPosition(); }
    void restoreValue(const QVariant& value, int caret) override;
    void listen(QObject* context, const Listener& listener) override;

signals:
    // Emitted before a key press, input-method text or drop may change the text, so that the
    // data source can start the edit first (the change then lands in the row being edited).
    void aboutToUserEdit();
    // Emitted after the user changed the text (not for text set by the program).
    void userEdited();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    bool selectionReachesHidden() const;
    // Replaces the selection (or inserts at the cursor) with `text` when the result would not fit
    // the shown part; false when the line edit can do it itself.
    bool insertLong(const QString& text);

    QString m_hidden;
};
