#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

// The progress of work on several documents ("正在打印 12 / 80") with 取消. Shown only for more
// than a few documents; the window keeps answering while the work goes on.
class BatchProgress {
public:
    // `verb` heads the count ("正在打印"); `total` documents.
    BatchProgress(const QString& verb, int total, QWidget* parent);
    ~BatchProgress();

    // Before document `index` (from 0): shows the count and lets the window answer; false once
    // the user has cancelled.
    bool step(int index);
    // The same for the pages of the finished job going out; `cancellable` false where they can
    // no longer be taken back (the button is then disabled).
    bool pageDone(int done, int total, bool cancellable);
    bool cancelled() const;

    static constexpr int kShownFrom = 4;

private:
    void show(const QString& text, int value, int maximum);

    QString m_verb;
    int m_total;
    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_sinceUpdate;
    bool m_cancelled = false;
};
