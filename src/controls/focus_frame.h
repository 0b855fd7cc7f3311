// SPDX-License-Identifier: MIT
#pragma once
// A focus rectangle laid over a control while it has the keyboard focus (brought there by the
// keyboard, as the styles draw theirs), for controls whose
// own drawing shows the focus barely or not at all (a list without a current line, a toggle
// button in some styles). It draws nothing else, takes no input and no focus, and follows the
// control's size; over a scroll area it covers the viewport, so it stands still while the
// contents scroll.

#include <QPointer>
#include <QWidget>

namespace vastrel {

class FocusFrame : public QWidget {
    Q_OBJECT
public:
    // Lays a frame over `control`, `inset` pixels inside its edge (or its viewport's), `width`
    // pixels wide. The frame is the control's child and goes with it.
    static FocusFrame *attach(QWidget *control, int inset, int width);

    QRect frameRect() const; // where the rectangle is drawn, in the control's coordinates

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    FocusFrame(QWidget *control, int inset, int width);
    void follow();
    QPointer<QWidget> control_;
    int inset_;
    int width_;
    bool byKeyboard_ = false;
};

} // namespace vastrel
