// SPDX-License-Identifier: MIT
#include "controls/t_xi_button.h"

#include <QKeyEvent>
#include <QPainter>

#include "controls/gradient_fill.h"

namespace vastrel {

// Paints a push button from the colours of its scheme and leaves pressing, clicking and focus to
// QAbstractButton. Scheme and hover changes only store a value and ask for a repaint; paintEvent
// then reads the enabled, down, hover and focus states afresh and picks the colours from them. The
// key handler adds Enter as a second way to click.
TXiButton::TXiButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Promises Qt that paintEvent covers every pixel, so the fill of the whole rect there must
    // stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TXiButton::setColorScheme(ColorScheme scheme)
{
    scheme_ = scheme;
    update();
}

ColorScheme TXiButton::colorScheme() const { return scheme_; }

// Checked against Qt's own under-mouse mark too, so the deeper face never outlives the pointer.
bool TXiButton::isHovered() const { return hovered_ && underMouse(); }

QSize TXiButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // A caption 40 pixels wide needs 56, so the minimum of 75 wins; one of 100 gives 116.
    return QSize(std::max(75, metrics.horizontalAdvance(text()) + 16),
                 std::max(25, metrics.height() + 8));
}

QRect TXiButton::focusRect() const
{
    // Inside the border with one line of face around it, so the frame stays readable.
    return rect().adjusted(3, 3, -3, -3);
}

void TXiButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool enabled = isEnabled();
    const ButtonColors colors = enabled ? buttonColors(scheme_) : disabledButtonColors();
    QColor top = colors.top;
    QColor bottom = colors.bottom;
    // Down is tested before hover because a button held with the mouse is usually both.
    if (enabled && isDown()) {
        top = colors.downTop;
        bottom = colors.downBottom;
    } else if (enabled && isHovered()) {
        top = colors.hoverTop;
        bottom = colors.hoverBottom;
    }

    const QRect all = rect();
    if (all.isEmpty())
        return;
    painter.fillRect(all, colors.border);
    const QRect face = all.adjusted(1, 1, -1, -1);
    fillGradient(painter, face, top, bottom, FillDirection::fdVertical, face);

    painter.setPen(colors.text);
    painter.setFont(font());
    painter.drawText(face, Qt::AlignCenter | Qt::TextShowMnemonic, text());

    if (enabled && hasFocus()) {
        const QRect focus = focusRect();
        if (focus.width() > 1 && focus.height() > 1) {
            painter.setPen(QPen(colors.focus, 1));
            painter.setBrush(Qt::NoBrush);
            // A one-pixel outline reaches one pixel past the rect's width and height, hence the
            // trim: a 69 by 19 focusRect is drawn as 68 by 18.
            painter.drawRect(focus.adjusted(0, 0, -1, -1));
        }
    }
}

void TXiButton::keyPressEvent(QKeyEvent *event)
{
    // Enter and Return act at once, like a click; Space keeps QAbstractButton's
    // press-then-click-on-release.
    const bool enterKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is ignored; with Ctrl, Shift or Alt
    // the key goes to the base class.
    if (enterKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Repeats are accepted without a click, so holding Enter clicks once.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TXiButton::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TXiButton::leaveEvent(QEvent *event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace vastrel
