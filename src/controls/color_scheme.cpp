// SPDX-License-Identifier: MIT
#include "controls/color_scheme.h"

#include <iterator>

namespace vastrel {

namespace {

// A panel and a button of the same scheme share the gradient and the two edge colours: the
// panel's bevel is the button's focus rectangle (light) and border (dark).
struct SchemeColors {
    QColor top, bottom, light, dark;
};
// How a button's face changes under the mouse and while held down.
struct FaceStates {
    QColor hoverTop, hoverBottom, downTop, downBottom;
};

// Rows in the order of ColorScheme.
const SchemeColors Schemes[] = {
    // top            bottom           light            dark
    {{255, 255, 255}, {193, 224, 255}, {77, 150, 240}, {0, 89, 179}}, // csSky
    {{255, 255, 255}, {255, 204, 204}, {204, 81, 6}, {157, 0, 0}},    // csRose
    {{232, 249, 221}, {142, 223, 94}, {92, 185, 36}, {55, 111, 21}},  // csNeoGrass
    {{227, 240, 255}, {150, 200, 250}, {77, 150, 240}, {0, 89, 179}}, // csNeoSky
};
const FaceStates ButtonFaces[] = {
    // hoverTop       hoverBottom      downTop          downBottom
    {{240, 247, 255}, {170, 210, 255}, {150, 195, 245}, {235, 244, 255}}, // csSky
    {{255, 240, 240}, {255, 184, 184}, {245, 160, 160}, {255, 236, 236}}, // csRose
    {{220, 244, 205}, {124, 212, 72}, {112, 200, 60}, {214, 243, 196}},   // csNeoGrass
    {{212, 232, 255}, {128, 186, 246}, {110, 170, 240}, {214, 233, 255}}, // csNeoSky
};

static_assert(std::size(Schemes) == std::size(ButtonFaces));

std::size_t rowOf(ColorScheme scheme)
{
    const auto row = static_cast<std::size_t>(scheme);
    return row < std::size(Schemes) ? row : 0;
}

// Every scheme is light: black text, and a grey that keeps 4.5:1 even at the darker end of
// each gradient.
const QColor Text(0, 0, 0);
const QColor DisabledText(80, 80, 80);

} // namespace

PanelColors panelColors(ColorScheme scheme)
{
    const SchemeColors &c = Schemes[rowOf(scheme)];
    return {.gradientTop = c.top,
            .gradientBottom = c.bottom,
            .bevelLight = c.light,
            .bevelDark = c.dark,
            .text = Text,
            .disabledText = DisabledText};
}

ButtonColors buttonColors(ColorScheme scheme)
{
    const SchemeColors &c = Schemes[rowOf(scheme)];
    const FaceStates &face = ButtonFaces[rowOf(scheme)];
    return {.top = c.top,
            .bottom = c.bottom,
            .hoverTop = face.hoverTop,
            .hoverBottom = face.hoverBottom,
            .downTop = face.downTop,
            .downBottom = face.downBottom,
            .border = c.dark,
            .text = Text,
            .focus = c.light};
}

ButtonColors disabledButtonColors()
{
    const QColor light(240, 240, 240), dark(204, 204, 204), grey(160, 160, 160);
    return {.top = light,
            .bottom = dark,
            .hoverTop = light,
            .hoverBottom = dark,
            .downTop = dark,
            .downBottom = light,
            .border = grey,
            .text = {128, 128, 128},
            .focus = grey};
}

} // namespace vastrel
