// SPDX-License-Identifier: MIT
#include "forms/main_keyboard.h"

#include <QCoreApplication>
#include <QRadioButton>

#include "controls/focus_frame.h"
#include "ui_main.h"

namespace vastrel {

namespace {

class MainKeyboard {
    Q_DECLARE_TR_FUNCTIONS(MainKeyboard)

public:
    static void describe(const Ui::TfrmMain &window, QWidget *go);
};

void MainKeyboard::describe(const Ui::TfrmMain &window, QWidget *go)
{
    const QString modes = tr("Up and Down switch between the two modes.");
    window.checkDir->setAccessibleDescription(modes);
    window.checkFiles->setAccessibleDescription(modes);
    window.listFiles->setAccessibleDescription(
        tr("Insert adds files; Delete or Backspace removes the selected ones."));
    window.btnAddFile->setAccessibleDescription(
        tr("Space opens the file chooser; Insert in the file list does too."));
    window.btnDeleteFile->setAccessibleDescription(
        tr("Space removes the selected files from the list; Delete in the file list does too."));
    window.listOutput->setAccessibleDescription(
        tr("One line per rename; the arrow keys move through the lines, Shift extends the "
           "selection, Ctrl+A selects every line, Ctrl+C copies the selected ones and "
           "Ctrl+Shift+C all of them; Shift+F10 opens the menu."));
    window.toggleCase->setAccessibleDescription(tr("Space switches between upper and lower case."));
    window.btnAbout->setAccessibleDescription(
        tr("Space opens the About dialog; Escape closes it."));
    if (go)
        go->setAccessibleDescription(tr("Enter or Space renames."));
}

} // namespace

QList<QWidget *> mainTabOrder(const Ui::TfrmMain &window, QWidget *go)
{
    QList<QWidget *> order{
        window.checkDir,  window.checkFiles, window.textDir,       window.textDir->browseButton(),
        window.listFiles, window.btnAddFile, window.btnDeleteFile, window.listOutput,
        window.toggleCase};
    if (go)
        order.append(go);
    order.append(window.btnAbout); // beside the caption, but the least used: last
    order.removeAll(nullptr);
    return order;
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

void setUpMainKeyboard(const Ui::TfrmMain &window, QWidget *go)
{
    keepRadioStop(window.checkDir, window.checkFiles);

    const QList<QWidget *> order = mainTabOrder(window, go);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    MainKeyboard::describe(window, go);

    // A list shows the focus only on its current line, which an empty one lacks; the toggle's
    // style marks it faintly. Inside the list's frame, and inside the toggle's bevel.
    FocusFrame::attach(window.listFiles, 0, 2);
    FocusFrame::attach(window.listOutput, 0, 2);
    FocusFrame::attach(window.toggleCase, 3, 1);
    // The style shows no focus on the speed buttons, nor on a radio button here; around the
    // radio button the rectangle takes in its caption.
    for (QWidget *radio : {window.checkDir, window.checkFiles})
        FocusFrame::attach(radio, 0, 1);
    for (QWidget *button :
         {static_cast<QWidget *>(window.textDir->browseButton()),
          static_cast<QWidget *>(window.btnAddFile), static_cast<QWidget *>(window.btnDeleteFile),
          static_cast<QWidget *>(window.btnAbout)})
        FocusFrame::attach(button, 1, 1);
}

} // namespace vastrel
