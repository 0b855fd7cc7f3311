// SPDX-License-Identifier: MIT
#include "controls/t_toggle_box.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "app/accessible_factory.h"

namespace vastrel {

namespace {

class TToggleBoxAccessible : public QAccessibleWidget {
public:
    explicit TToggleBoxAccessible(TToggleBox *box) : QAccessibleWidget(box, QAccessible::Button) {}

    TToggleBox *box() const { return static_cast<TToggleBox *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        // The caption says the state, which the state below already tells.
        if (t == QAccessible::Name && !box()->accessibleName().isEmpty())
            return box()->accessibleName();
        if (t == QAccessible::Name)
            return box()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = box()->isChecked();
        s.pressed = box()->isDown();
        return s;
    }

    QStringList actionNames() const override
    {
        if (!box()->isEnabled())
            return {};
        return {pressAction(), toggleAction()};
    }

    void doAction(const QString &action) override
    {
        if (!box()->isEnabled())
            return;
        if (action == pressAction() || action == toggleAction())
            box()->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

} // namespace

TToggleBox::TToggleBox(QWidget *parent) : QPushButton(parent)
{
    installAccessibleFactory<TToggleBox, TToggleBoxAccessible>();
    setCheckable(true);
}

} // namespace vastrel
