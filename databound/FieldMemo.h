#pragma once

#include "databound/BoundField.h"

#include <QPlainTextEdit>

// A multi-line field control, word-wrapped at its width, bound to a column through a DataSource.
//
// A text of any length is kept whole, but only its first shownLength characters are laid out and
// shown: a box on a paper form never shows more, and laying out one paragraph of a megabyte takes
// Qt seconds (minutes when it has no blank to break at) each time it is set or typed into. The rest
// is kept behind the shown part and comes back with toPlainText(). An edit whose selection reaches
// the end of the shown part reaches the end of the text.
class FieldMemo : public QPlainTextEdit, public BoundField {
    Q_OBJECT
public:
    static constexpr qsizetype shownLength = 32768;

    explicit FieldMemo(QWidget* parent = nullptr);

    // The text of the control, whole. These hide QPlainTextEdit's own, which know only the
    // shown part: callers that hold a FieldMemo get the whole text.
    void setPlainText(const QString& text);
    QString toPlainText() const;
    void clear() { setPlainText(QString()); }
    // What is kept but not shown: empty unless the text is longer than shownLength.
    const QString& hiddenText() const { return m_hidden; }

    // Bound to a column through the whole text, never through the shown part alone.
    QWidget* widget() override { return this; }
    QVariant value() const override { return toPlainText(); }
    void showValue(const QVariant& value) override;
    int caret() const override { return textCursor().position(); }
    void restoreValue(const QVariant& value, int caret) override;
    void listen(QObject* context, const Listener& listener) override;

signals:
    // Emitted before a key press, input-method text, paste or drop may change the text, so that
    // the data source can start the edit first (the change then lands in the row being edited).
    void aboutToUserEdit();
    // Emitted after the user changed the text (not for text set by the program).
    void userEdited();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    template <typename F> void userAction(F&& action);
    bool selectionReachesHidden() const;
    bool pasteLong(const QString& text);

    QString m_hidden;
    bool m_inUserAction = false;
    bool m_userChanged = false;
    bool m_dropHidden = false;
};
