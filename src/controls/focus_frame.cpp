// SPDX-License-Identifier: MIT
#include "controls/focus_frame.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>

namespace vastrel {

// Draws an outline over a control while it is enabled and holds focus that came by keyboard.
// attach() makes the frame a child of the control, and the constructor puts an event filter on the
// control and, for a scroll area, on its viewport. eventFilter() notes in byKeyboard_ how the
// focus came and calls follow(), which sets geometry, stacking and visibility together;
// paintEvent() then fills the rings inside that geometry.
FocusFrame *FocusFrame::attach(QWidget *control, int inset, int width)
{
    return control ? new FocusFrame(control, inset, width) : nullptr;
}

FocusFrame::FocusFrame(QWidget *control, int inset, int width)
    : QWidget(control), control_(control), inset_(inset), width_(std::max(1, width))
{
    setObjectName(QStringLiteral("focusFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    control->installEventFilter(this);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        area->viewport()->installEventFilter(this);
    // Sets the first geometry and explicitly hides the frame if the control has no focus;
    // otherwise Qt would show it along with its parent.
    follow();
}

// A viewport's geometry() is already in the control's coordinates, which a child's setGeometry()
// needs. A 100 by 20 control with inset 3 gives a 94 by 14 frame at (3, 3).
QRect FocusFrame::frameRect() const
{
    QRect area = control_ ? control_->rect() : QRect();
    if (auto *scrollArea = qobject_cast<QAbstractScrollArea *>(control_.data()))
        area = scrollArea->viewport()->geometry();
    return area.adjusted(inset_, inset_, -inset_, -inset_);
}

bool FocusFrame::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == control_) {
            // As the styles do: shown when the keyboard brought the focus, not a click or the
            // window's start; a focus given back keeps the last word.
            switch (static_cast<QFocusEvent *>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
                byKeyboard_ = true;
                break;
            case Qt::MouseFocusReason:
                byKeyboard_ = false;
                break;
            default:
                break;
            }
        }
        follow();
        break;
    case QEvent::FocusOut:
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::EnabledChange:
    case QEvent::Show:
    // A new child is stacked above its older siblings, so the frame has to be raised again.
    case QEvent::ChildAdded:
        follow();
        break;
    default:
        break;
    }
    return false;
}

void FocusFrame::follow()
{
    if (!control_)
        return;
    setGeometry(frameRect());
    // Above the viewport and any other child, so the rectangle is drawn last.
    raise();
    const bool keyboard =
        byKeyboard_ || control_->window()->testAttribute(Qt::WA_KeyboardFocusChange);
    setVisible(control_->hasFocus() && control_->isEnabled() && keyboard);
    update();
}

void FocusFrame::paintEvent(QPaintEvent *)
{
    if (!control_)
        return;
    QPainter painter(this);
    // The desktop's own colour for what has the focus, as fields show it.
    const QColor colour = control_->palette().color(QPalette::Active, QPalette::Highlight);
    const QRect all = rect();
    // Stops before a ring would turn inside out: a 5 by 3 frame of width 4 gets rings 0 and 1, the
    // second being 3 by 1.
    for (int ring = 0; ring < width_ && ring * 2 < all.width() && ring * 2 < all.height(); ++ring) {
        const QRect r = all.adjusted(ring, ring, -ring, -ring);
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
    }
}

} // namespace vastrel
