// SPDX-License-Identifier: MIT
#pragma once
// The main window at its designed client size once the layout rule has run, as the design lays
// it out: each control's place in the client area, which panelMain covers exactly. The tests
// hold the window to this table; where a test only needs to know where a control stands (to
// click it, to look at its pixels) it reads the place from here or from the layout file.

#include <QList>
#include <QPoint>
#include <QRect>
#include <stdexcept>
#include <string>

struct FirstPlace {
    const char *name;
    QRect rect; // width -1: follows the caption in the font at hand
};

inline const QList<FirstPlace> &mainFirstLayout()
{
    static const QList<FirstPlace> places{
        {"panelMain", {0, 0, 505, 361}},       {"checkDir", {8, 19, -1, 17}},
        {"checkFiles", {8, 72, -1, 17}},       {"textDir", {24, 40, 457, 21}},
        {"textDir.browse", {481, 40, 23, 21}}, {"listFiles", {24, 96, 457, 104}},
        {"btnAddFile", {481, 96, 23, 22}},     {"btnDeleteFile", {481, 120, 23, 22}},
        {"listOutput", {8, 208, 489, 118}},    {"toggleCase", {8, 331, 90, 25}},
        {"btnAbout", {474, 7, 23, 22}},        {"btnGo", {422, 331, 75, 25}},
        {"panelUpdate", {126, 331, 252, 25}},  {"labelUpdate", {1, 1, 250, 23}},
    };
    return places;
}

inline QRect firstPlaceOf(const char *name)
{
    for (const FirstPlace &place : mainFirstLayout()) {
        if (std::string(place.name) == name)
            return place.rect;
    }
    throw std::logic_error(std::string("no first place for ") + name);
}

// A point of the control, in the client area, that a click at the first layout reaches: the
// middle, or on a radio button (whose width follows its caption) a point of its indicator.
inline QPoint firstPointOf(const char *name)
{
    const QRect rect = firstPlaceOf(name);
    return rect.width() < 0 ? QPoint(rect.left() + 12, rect.center().y()) : rect.center();
}
