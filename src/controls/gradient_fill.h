// SPDX-License-Identifier: MIT
#pragma once
// Two-colour gradient painted line by line, so the first line has exactly the start colour and
// the last line exactly the end colour at every size (QLinearGradient only comes close).

#include <QColor>
#include <QPainter>
#include <QRect>

namespace vastrel {

// Which way a gradient runs: top to bottom, or left to right.
enum class FillDirection { fdVertical, fdHorizontal };

// The colour of line `line` of `lines` between `from` and `to`.
QColor gradientColor(const QColor &from, const QColor &to, int line, int lines);

// Fills `area` from `from` (top or left) to `to` (bottom or right); only the lines that meet
// `clip` are painted.
void fillGradient(QPainter &painter, const QRect &area, const QColor &from, const QColor &to,
                  FillDirection direction, const QRect &clip);

} // namespace vastrel
