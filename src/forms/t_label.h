// SPDX-License-Identifier: MIT
#pragma once
// A label that acts as a link: it reports a click (a left-button press and release over it, or
// Enter or Space while it has the focus, where its window lets the keyboard reach it), and
// assistive technology meets it as a link whose press action does the same.

#include <QLabel>

namespace vastrel {

class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool pressed_ = false;
};

} // namespace vastrel
