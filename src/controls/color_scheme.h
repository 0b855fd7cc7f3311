// SPDX-License-Identifier: MIT
#pragma once
// Named colour schemes of the gradient panel and button: one setting sets every colour.

#include <QColor>

namespace vastrel {

enum class ColorScheme { csSky, csRose, csNeoGrass, csNeoSky };

struct PanelColors {
    QColor gradientTop, gradientBottom;
    QColor bevelLight, bevelDark; // top/left and right/bottom edges of a raised bevel
    // Text drawn on the panel: chosen for its gradient, not taken from the desktop's palette,
    // whose text colour may be meant for a dark background.
    QColor text, disabledText;
};

struct ButtonColors {
    QColor top, bottom;           // normal face
    QColor hoverTop, hoverBottom; // mouse over it
    QColor downTop, downBottom;   // held down
    QColor border, text, focus;
};

PanelColors panelColors(ColorScheme scheme);
ButtonColors buttonColors(ColorScheme scheme);
// The grey of every scheme's disabled button.
ButtonColors disabledButtonColors();

} // namespace vastrel
