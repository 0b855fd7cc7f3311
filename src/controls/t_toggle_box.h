// SPDX-License-Identifier: MIT
#pragma once
// Toggle button: a checkable push button whose caption the window keeps naming the state, and
// which assistive technology meets as a button with a pressed state under a fixed name (set
// with setAccessibleName) rather than as a check box named after its caption. The style draws
// the button; the caption's colour is checked against the face the style drew, since some
// styles paint their own faces (dark, or a bright checked one) whatever the palette says.

#include <QColor>
#include <QPushButton>

class QImage;

namespace vastrel {

class TToggleBox : public QPushButton {
    Q_OBJECT
public:
    explicit TToggleBox(QWidget *parent = nullptr);

    // The caption's colour on this face: the palette's button text where it stands out 4.5:1
    // from every pixel of the face, else black or white, whichever stands out more.
    static QColor captionColor(const QImage &face, const QRect &where, const QColor &wanted);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vastrel
