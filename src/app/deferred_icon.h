// SPDX-License-Identifier: MIT
#pragma once
// An icon whose images are made only when a size that needs one is first asked for, so a window
// pays at start-up for none that the screen does not show (a twin for double density on a screen
// of normal density, a sign that is hidden). Which image serves a size, and how it is scaled and
// shaded for a mode, is as for an icon of the made pixmaps added with QIcon::addPixmap: the
// density nearest the one asked for, then the smallest at least as large, else the largest.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <functional>
#include <vector>

namespace vastrel {

struct DeferredImage {
    QSize size;  // in pixels
    qreal scale; // the density it is drawn for, as its pixmap's device pixel ratio will be
    std::function<QPixmap()> make; // a null pixmap leaves the image out
};

// Images without a size or a way to be made are left out; none left gives a null icon.
QIcon deferredIcon(std::vector<DeferredImage> images);

} // namespace vastrel
