#pragma once

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class KindForm;
class QMouseEvent;
class QScrollArea;
class QWidget;

// Lets the user fit the field controls of a form to the printed boxes of the paper form, right
// over the template picture, with no separate design mode:
//  - a press of any mouse button with Ctrl held moves the control: it follows the mouse within its
//    canvas until the button is released;
//  - with Shift held (edits and memos) the edge or corner nearest the press follows the mouse
//    until the button is released, the opposite edges staying where they are;
//  - with Ctrl and Shift held the press moves the control until the button is released, then the
//    same edge or corner follows the mouse, without a button held, until the next click;
//  - Esc during any of these puts the control back where it was before the press;
//  - a double click on an edit or memo opens the shared font dialog, starting from the font last
//    confirmed in it; with Ctrl or Shift held it opens when the move or resize has ended.
// Check boxes and the cheque marker only move. One editor serves the field controls of every
// form of a window (the main window owns it), so the font dialog is shared by all of them;
// positions are canvas pixels whatever the scroll position.
class LayoutEditor : public QObject {
    Q_OBJECT
public:
    explicit LayoutEditor(QObject* parent = nullptr);

    // Watches every control of the form whose place the layout file keeps.
    void attach(KindForm& form);
    // The font the dialog starts from next time: the last one confirmed, at first "宋体" 15 px.
    QFont lastFont() const { return m_lastFont; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Role { Text, Fixed }; // edits and memos; check boxes and the marker
    enum Edge { Left = 1, Right = 2, Top = 4, Bottom = 8 };
    enum class Phase { None, Move, ResizeHeld, ResizeFree };
    struct Entry {
        QWidget* control;
        Role role;
        QPointer<QScrollArea> scroll;
    };

    void watch(QObject* target, const Entry& entry);

    bool press(const Entry& entry, QMouseEvent* event);
    void chooseFont(QWidget* control); // the double click on an edit or memo
    bool follow(QObject* watched, QEvent* event);
    void begin(const Entry& entry, Phase phase, QMouseEvent* event);
    void track(const QPoint& global);
    void startFreeResize(const QPoint& global);
    void finish(bool putBack);
    QPoint canvasPoint(const QPoint& global) const;
    static int nearestEdges(const QRect& rect, const QPoint& local);

    QHash<QObject*, Entry> m_watched;
    QFont m_lastFont;

    // The gesture under way.
    Phase m_phase = Phase::None;
    QPointer<QWidget> m_control;
    QPointer<QScrollArea> m_scroll;
    bool m_resizeAfterMove = false;
    bool m_fontAfterGesture = false; // the gesture began with a double click
    Qt::MouseButton m_button = Qt::NoButton;
    int m_edges = 0;
    QRect m_before;     // geometry before the press: what Esc restores
    QRect m_start;      // geometry at the start of the current phase
    QPoint m_grabPoint; // canvas point of the mouse at the start of the current phase
};
