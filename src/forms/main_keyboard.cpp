// SPDX-License-Identifier: MIT
#include "forms/main_keyboard.h"

#include <QRadioButton>

#include "controls/focus_frame.h"
#include "forms/main_control_rows.h"
#include "ui_main.h"

namespace vastrel {

QList<QWidget *> mainTabOrder(const QWidget &window)
{
    return mainControls(window, [](const MainControl &row) { return row.tabStop(); });
}

namespace {

// The two radio buttons are one stop for Tab, at the checked one, as a group of radio buttons
// is on every desktop; Up and Down move between them (the toolkit does that for radio buttons
// of one parent whatever their focus policy, and checks the one reached).
void keepRadioStop(QRadioButton *one, QRadioButton *other)
{
    const auto update = [one, other] {
        for (QRadioButton *radio : {one, other})
            radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    for (QRadioButton *radio : {one, other})
        QObject::connect(radio, &QRadioButton::toggled, radio, update);
    update();
}

} // namespace

void setUpMainKeyboard(const Ui::TfrmMain &ui, const QWidget &window)
{
    keepRadioStop(ui.checkDir, ui.checkFiles);

    const QList<QWidget *> order = mainTabOrder(window);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    for (const MainControl &row : mainControls()) {
        QWidget *control = mainControl(window, row);
        if (!control)
            continue;
        if (row.accessibleName)
            control->setAccessibleName(accessibleNameOf(row));
        if (row.description)
            control->setAccessibleDescription(descriptionOf(row));
        if (row.focusFrame.width > 0)
            FocusFrame::attach(control, row.focusFrame.inset, row.focusFrame.width);
    }
}

} // namespace vastrel
