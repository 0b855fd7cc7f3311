// SPDX-License-Identifier: MIT
#pragma once
// The main window by keyboard: the order Tab takes through its controls, what assistive
// technology says each key does there, and a focus rectangle on the controls whose own drawing
// hardly shows the focus. The look and the places stay as designed.

#include <QList>

class TfrmMain;
class QWidget;

// Applied once the window's controls are all in place (the end of FormCreate).
void setUpMainKeyboard(TfrmMain &window);

// The window's controls in the order Tab visits them; Tab passes over the disabled ones and the
// unchecked radio button (Up and Down move between the two).
QList<QWidget *> mainTabOrder(TfrmMain &window);
