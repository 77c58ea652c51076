#include "kinds/LayoutEditor.h"

#include "common/Fonts.h"
#include "common/Prompter.h"
#include "kinds/KindForm.h"
#include "kinds/LayoutFile.h"
#include "page/LayoutSection.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
using LayoutFile::kMinSide;
// How close to the edge of the visible part of a canvas the mouse scrolls it along.
constexpr int kScrollMargin = 16;

} // namespace

LayoutEditor::LayoutEditor(QObject* parent) : QObject(parent), m_lastFont(Fonts::formFont()) {}

void LayoutEditor::attach(KindForm& form) {
    // Exactly the controls whose place the layout file keeps take part: the permit memos b14-b16
    // are not among them, and neither are pictures, tool panels and the cheque's entry controls.
    for (const QString& name : form.def().layoutOrder) {
        QWidget* control = form.field(name);
        const Catalogue::FieldDef* def = Catalogue::field(form.def(), name);
        if (!control || !def)
            continue;
        // The text controls, which the layout file gives a font and a size, can be resized.
        const bool text = LayoutSection::hasFont(def->kind);
        const Entry entry{control, text ? Role::Text : Role::Fixed, form.scrollBox()};
        watch(control, entry);
        // A memo's mouse events arrive on its viewport.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
            watch(area->viewport(), entry);
    }
}

void LayoutEditor::watch(QObject* target, const Entry& entry) {
    if (m_watched.contains(target))
        return;
    m_watched.insert(target, entry);
    target->installEventFilter(this);
    connect(target, &QObject::destroyed, this, [this, target] { m_watched.remove(target); });
}

bool LayoutEditor::eventFilter(QObject* watched, QEvent* event) {
    if (m_phase != Phase::None)
        return follow(watched, event);
    const auto it = m_watched.constFind(watched);
    if (it == m_watched.constEnd())
        return false;
    const Entry& entry = *it;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const Qt::KeyboardModifiers mods = mouse->modifiers();
    const bool dblClick = event->type() == QEvent::MouseButtonDblClick && entry.role == Role::Text;
    if (mods & Qt::ControlModifier || (mods & Qt::ShiftModifier && entry.role == Role::Text)) {
        // A double click with Ctrl or Shift is a press like any other; the font dialog follows
        // when the move or resize has ended.
        const bool handled = press(entry, mouse);
        m_fontAfterGesture = dblClick;
        return handled;
    }
    if (dblClick) { // whatever other keys are held
        chooseFont(entry.control);
        return true;
    }
    return false; // the ordinary press: focus, caret, selection, ticking a box
}

bool LayoutEditor::press(const Entry& entry, QMouseEvent* event) {
    QWidget* control = entry.control;
    if (control->focusPolicy() & Qt::ClickFocus)
        control->setFocus(Qt::MouseFocusReason);
    if (event->modifiers() & Qt::ControlModifier) {
        m_resizeAfterMove = entry.role == Role::Text && event->modifiers() & Qt::ShiftModifier;
        begin(entry, Phase::Move, event);
    } else {
        m_resizeAfterMove = false;
        begin(entry, Phase::ResizeHeld, event);
    }
    return true;
}

void LayoutEditor::begin(const Entry& entry, Phase phase, QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    m_control = entry.control;
    m_scroll = entry.scroll;
    m_phase = phase;
    m_button = event->button();
    m_before = m_start = m_control->geometry();
    m_grabPoint = canvasPoint(global);
    m_edges = nearestEdges(m_control->rect(), m_control->mapFromGlobal(global));
    // Shown above its neighbours while it travels over them.
    m_control->raise();
    // The mouse and Esc are followed wherever they go until the gesture ends.
    m_control->grabMouse();
    qApp->installEventFilter(this);
}

bool LayoutEditor::follow(QObject* watched, QEvent* event) {
    if (!m_control) { // the control went away under the mouse
        finish(false);
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        // Each mouse event also passes by on its way to the window; it is followed once, when it
        // reaches a widget.
        if (!watched->isWidgetType())
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        const bool held = m_phase == Phase::Move || m_phase == Phase::ResizeHeld;
        if (event->type() == QEvent::MouseMove) {
            track(global);
            // A move without the button means its release was lost (another window took the
            // mouse): the gesture ends where it is.
            if (held && !(mouse->buttons() & m_button))
                finish(false);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            if (held && mouse->button() == m_button) {
                track(global);
                if (m_phase == Phase::Move && m_resizeAfterMove)
                    startFreeResize(global);
                else
                    finish(false);
            }
        } else if (m_phase == Phase::ResizeFree) {
            track(global); // the click that ends the resize after a move
            finish(false);
        }
        return true;
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // Esc belongs to the gesture, not to a shortcut
        } else if (event->type() == QEvent::KeyPress) {
            finish(true);
        }
        return true;
    case QEvent::ContextMenu: // a right button press drags like any other
        return true;
    default:
        return false;
    }
}

void LayoutEditor::track(const QPoint& global) {
    const QPoint at = canvasPoint(global);
    const QPoint d = at - m_grabPoint;
    if (m_phase == Phase::Move) {
        m_control->move(m_start.topLeft() + d);
    } else {
        // The edges that follow the mouse move; the opposite ones stay.
        QRect r = m_start;
        if (m_edges & Left)
            r.setLeft(std::min(m_start.left() + d.x(), m_start.right() + 1 - kMinSide));
        if (m_edges & Right)
            r.setRight(std::max(m_start.right() + d.x(), m_start.left() + kMinSide - 1));
        if (m_edges & Top)
            r.setTop(std::min(m_start.top() + d.y(), m_start.bottom() + 1 - kMinSide));
        if (m_edges & Bottom)
            r.setBottom(std::max(m_start.bottom() + d.y(), m_start.top() + kMinSide - 1));
        m_control->setGeometry(r);
    }
    if (m_scroll && m_scroll->widget() == m_control->parentWidget())
        m_scroll->ensureVisible(at.x(), at.y(), kScrollMargin, kScrollMargin);
}

void LayoutEditor::startFreeResize(const QPoint& global) {
    // The mouse is over the same spot of the control as at the press, so the same edges follow.
    m_phase = Phase::ResizeFree;
    m_start = m_control->geometry();
    m_grabPoint = canvasPoint(global);
}

void LayoutEditor::finish(bool putBack) {
    const QPointer<QWidget> fontFor = m_fontAfterGesture ? m_control : nullptr;
    m_fontAfterGesture = false;
    if (m_control) {
        if (putBack)
            m_control->setGeometry(m_before);
        if (QWidget::mouseGrabber() == m_control)
            m_control->releaseMouse();
    }
    qApp->removeEventFilter(this);
    m_phase = Phase::None;
    m_control = nullptr;
    m_scroll = nullptr;
    if (fontFor)
        chooseFont(fontFor);
}

void LayoutEditor::chooseFont(QWidget* control) {
    const std::optional<QFont> chosen = Prompter::current().chooseFont(m_lastFont);
    if (!chosen)
        return;
    m_lastFont = *chosen;
    // Face, size and style as chosen; the size is kept in pixels like every font of the forms, so
    // that the layout file, which speaks whole points, gets back the points chosen. The dialog
    // gives no colour or character set to copy.
    QFont font = *chosen;
    font.setPixelSize(std::max(1, Fonts::pixelHeight(*chosen)));
    control->setFont(font);
}

QPoint LayoutEditor::canvasPoint(const QPoint& global) const {
    // The mouse counts only within the canvas, so a control cannot be carried off it for good.
    const QWidget* canvas = m_control->parentWidget();
    const QPoint p = canvas->mapFromGlobal(global);
    return {std::clamp(p.x(), 0, std::max(0, canvas->width() - 1)),
            std::clamp(p.y(), 0, std::max(0, canvas->height() - 1))};
}

int LayoutEditor::nearestEdges(const QRect& rect, const QPoint& local) {
    // The control is cut into thirds each way: a press in an outer third takes that edge, one in
    // the middle takes none of that direction, and one in the very middle the bottom-right corner.
    int edges = 0;
    const int w3 = rect.width() / 3, h3 = rect.height() / 3;
    if (local.x() < w3)
        edges |= Left;
    else if (local.x() >= rect.width() - w3)
        edges |= Right;
    if (local.y() < h3)
        edges |= Top;
    else if (local.y() >= rect.height() - h3)
        edges |= Bottom;
    return edges ? edges : Right | Bottom;
}
