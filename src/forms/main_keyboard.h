// SPDX-License-Identifier: MIT
#pragma once
// The main window by keyboard: the order Tab takes through its controls, what assistive
// technology is told of each and of the keys that work there, and a focus rectangle on the
// controls whose own drawing hardly shows the focus, each as its row in main_control_rows.h says.
// The look and the places stay as designed.

#include <QList>

class QWidget;
namespace Ui {
class TfrmMain;
} // namespace Ui

namespace vastrel {

// Applied once the window's controls are all in place (the end of FormCreate).
void setUpMainKeyboard(const Ui::TfrmMain &ui, const QWidget &window);

// The window's controls in the order Tab visits them; Tab passes over the disabled ones and the
// unchecked radio button (Up and Down move between the two).
QList<QWidget *> mainTabOrder(const QWidget &window);

} // namespace vastrel
