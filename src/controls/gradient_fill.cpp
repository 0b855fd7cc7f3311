// SPDX-License-Identifier: MIT
#include "controls/gradient_fill.h"

#include <algorithm>

namespace {

int blend(int from, int to, int line, int last)
{
    // Rounded to nearest, so both ends come out exact and the steps are even.
    const int span = to - from;
    const int scaled = span * line;
    const int rounded = scaled >= 0 ? (scaled + last / 2) / last : -((-scaled + last / 2) / last);
    return from + rounded;
}

} // namespace

QColor gradientColor(const QColor &from, const QColor &to, int line, int lines)
{
    if (lines <= 1 || line <= 0)
        return from;
    const int last = lines - 1;
    if (line >= last)
        return to;
    return QColor(
        blend(from.red(), to.red(), line, last), blend(from.green(), to.green(), line, last),
        blend(from.blue(), to.blue(), line, last), blend(from.alpha(), to.alpha(), line, last));
}

void fillGradient(QPainter &painter, const QRect &area, const QColor &from, const QColor &to,
                  FillDirection direction, const QRect &clip)
{
    const QRect visible = area.intersected(clip);
    if (visible.isEmpty())
        return;
    if (direction == FillDirection::fdVertical) {
        const int lines = area.height();
        for (int y = visible.top(); y <= visible.bottom(); ++y)
            painter.fillRect(QRect(visible.left(), y, visible.width(), 1),
                             gradientColor(from, to, y - area.top(), lines));
    } else {
        const int lines = area.width();
        for (int x = visible.left(); x <= visible.right(); ++x)
            painter.fillRect(QRect(x, visible.top(), 1, visible.height()),
                             gradientColor(from, to, x - area.left(), lines));
    }
}
