// SPDX-License-Identifier: MIT
#pragma once
// Gradient push button: gradient face, border, centred caption; deeper colours while hovered,
// reversed gradient while held down, grey when disabled, a focus rectangle in the scheme's
// focus colour. Enter clicks at once; Space clicks on release (QAbstractButton's own).

#include <QAbstractButton>

#include "controls/color_scheme.h"

namespace vastrel {

class TXiButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TXiButton(QWidget *parent = nullptr);

    void setColorScheme(ColorScheme scheme);
    ColorScheme colorScheme() const;
    QSize sizeHint() const override;
    bool isHovered() const;
    QRect focusRect() const; // where the focus rectangle is drawn while the button has focus

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ColorScheme scheme_ = ColorScheme::csNeoGrass;
    bool hovered_ = false;
};

} // namespace vastrel
