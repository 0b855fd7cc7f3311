// SPDX-License-Identifier: MIT
#pragma once
// Toggle button: a checkable push button whose caption the window keeps naming the state, and
// which assistive technology meets as a button with a pressed state under a fixed name (set
// with setAccessibleName) rather than as a check box named after its caption.

#include <QPushButton>

namespace vastrel {

class TToggleBox : public QPushButton {
    Q_OBJECT
public:
    explicit TToggleBox(QWidget *parent = nullptr);
};

} // namespace vastrel
