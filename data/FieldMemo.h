#pragma once

#include <QPlainTextEdit>

// A multi-line field control, word-wrapped at its width, bound to a column through a DataSource.
class FieldMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit FieldMemo(QWidget* parent = nullptr);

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
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    template <typename F> void userAction(F&& action);
    int m_userActions = 0;
    bool m_userChanged = false;
};
