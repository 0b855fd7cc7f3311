// SPDX-License-Identifier: MIT
#include "controls/color_scheme.h"

PanelColors panelColors(ColorScheme scheme)
{
    // Every scheme is light: black text, and a grey that keeps 4.5:1 even at the darker end of
    // each gradient.
    const QColor text(0, 0, 0);
    const QColor disabledText(80, 80, 80);
    switch (scheme) {
    case ColorScheme::csSky:
        return {QColor(255, 255, 255),
                QColor(193, 224, 255),
                QColor(77, 150, 240),
                QColor(0, 89, 179),
                text,
                disabledText};
    case ColorScheme::csRose:
        return {QColor(255, 255, 255),
                QColor(255, 204, 204),
                QColor(204, 81, 6),
                QColor(157, 0, 0),
                text,
                disabledText};
    case ColorScheme::csNeoGrass:
        return {QColor(232, 249, 221),
                QColor(142, 223, 94),
                QColor(92, 185, 36),
                QColor(55, 111, 21),
                text,
                disabledText};
    case ColorScheme::csNeoSky:
        return {QColor(227, 240, 255),
                QColor(150, 200, 250),
                QColor(77, 150, 240),
                QColor(0, 89, 179),
                text,
                disabledText};
    }
    return panelColors(ColorScheme::csSky);
}

ButtonColors buttonColors(ColorScheme scheme)
{
    ButtonColors c;
    switch (scheme) {
    case ColorScheme::csSky:
        c.top = QColor(255, 255, 255);
        c.bottom = QColor(193, 224, 255);
        c.hoverTop = QColor(240, 247, 255);
        c.hoverBottom = QColor(170, 210, 255);
        c.downTop = QColor(150, 195, 245);
        c.downBottom = QColor(235, 244, 255);
        c.border = QColor(0, 89, 179);
        c.text = QColor(0, 0, 0);
        c.focus = QColor(77, 150, 240);
        break;
    case ColorScheme::csRose:
        c.top = QColor(255, 255, 255);
        c.bottom = QColor(255, 204, 204);
        c.hoverTop = QColor(255, 240, 240);
        c.hoverBottom = QColor(255, 184, 184);
        c.downTop = QColor(245, 160, 160);
        c.downBottom = QColor(255, 236, 236);
        c.border = QColor(157, 0, 0);
        c.text = QColor(0, 0, 0);
        c.focus = QColor(204, 81, 6);
        break;
    case ColorScheme::csNeoGrass:
        c.top = QColor(232, 249, 221);
        c.bottom = QColor(142, 223, 94);
        c.hoverTop = QColor(220, 244, 205);
        c.hoverBottom = QColor(124, 212, 72);
        c.downTop = QColor(112, 200, 60);
        c.downBottom = QColor(214, 243, 196);
        c.border = QColor(55, 111, 21);
        c.text = QColor(0, 0, 0);
        c.focus = QColor(92, 185, 36);
        break;
    case ColorScheme::csNeoSky:
        c.top = QColor(227, 240, 255);
        c.bottom = QColor(150, 200, 250);
        c.hoverTop = QColor(212, 232, 255);
        c.hoverBottom = QColor(128, 186, 246);
        c.downTop = QColor(110, 170, 240);
        c.downBottom = QColor(214, 233, 255);
        c.border = QColor(0, 89, 179);
        c.text = QColor(0, 0, 0);
        c.focus = QColor(77, 150, 240);
        break;
    }
    return c;
}

ButtonColors disabledButtonColors()
{
    ButtonColors c;
    c.top = c.hoverTop = c.downBottom = QColor(240, 240, 240);
    c.bottom = c.hoverBottom = c.downTop = QColor(204, 204, 204);
    c.border = QColor(160, 160, 160);
    c.text = QColor(128, 128, 128);
    c.focus = QColor(160, 160, 160);
    return c;
}
