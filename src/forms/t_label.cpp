// SPDX-License-Identifier: MIT
#include "forms/t_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/accessible_factory.h"

namespace vastrel {

namespace {

// Lets a text label be pressed by mouse, keyboard or assistive technology, all three ending in the
// same clicked() signal. The mouse path spans two events joined by pressed_, the key path needs
// one, and the accessible object emits the signal on the label's behalf.
class TLabelAccessible : public QAccessibleWidget {
public:
    explicit TLabelAccessible(TLabel *label) : QAccessibleWidget(label, QAccessible::Link) {}

    TLabel *label() const { return static_cast<TLabel *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        // The base class does not look at a QLabel's text, so the link would go unnamed; a name
        // set explicitly still wins.
        if (t == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = true;
        return s;
    }

    // A label that takes no input (its window busy, or it hidden) offers nothing to do.
    QStringList actionNames() const override
    {
        if (!label()->isEnabled() || !label()->isVisible())
            return {};
        return {pressAction()};
    }

    void doAction(const QString &action) override
    {
        // Tested again here, since a client may act on a name it fetched before the label was
        // disabled or hidden.
        if (action == pressAction() && label()->isEnabled() && label()->isVisible())
            emit label()->clicked();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

} // namespace

TLabel::TLabel(QWidget *parent) : QLabel(parent)
{
    installAccessibleFactory<TLabel, TLabelAccessible>();
}

void TLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        // Accepting keeps the press from passing to the parent; the label then holds the mouse, so
        // a release outside it still arrives here.
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void TLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        event->accept();
        // A release dragged off the label is no click.
        if (rect().contains(event->position().toPoint()))
            emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void TLabel::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Enter on the keypad carries KeypadModifier; Ctrl+Enter or Shift+Space falls through to
    // QLabel.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            event->accept();
            emit clicked();
            return;
        }
    }
    QLabel::keyPressEvent(event);
}

} // namespace vastrel
