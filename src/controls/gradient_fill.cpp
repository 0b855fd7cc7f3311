// SPDX-License-Identifier: MIT
#include "controls/gradient_fill.h"

#include <algorithm>

namespace vastrel {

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
    const bool vertical = direction == FillDirection::fdVertical;
    const int lines = vertical ? area.height() : area.width();
    const int origin = vertical ? area.top() : area.left();
    const int first = vertical ? visible.top() : visible.left();
    const int last = vertical ? visible.bottom() : visible.right();
    // Neighbouring lines of one colour are filled as one band: the same pixels, a fraction of
    // the fills (a panel's few hundred lines hold a few dozen colours).
    int start = first;
    QColor colour = gradientColor(from, to, start - origin, lines);
    for (int line = first + 1; line <= last + 1; ++line) {
        const QColor next = line <= last ? gradientColor(from, to, line - origin, lines) : QColor();
        if (line <= last && next == colour)
            continue;
        const int span = line - start;
        painter.fillRect(vertical ? QRect(visible.left(), start, visible.width(), span)
                                  : QRect(start, visible.top(), span, visible.height()),
                         colour);
        start = line;
        colour = next;
    }
}

} // namespace vastrel
