// SPDX-License-Identifier: MIT
#pragma once
// Icons from the PNG art among the resources, read by Qt's own PNG reader named as such. Left to
// guess a file's format, QIcon and QImageReader first load every image plugin to ask it (the SVG
// one with its library), which costs the start-up more than the images do.
//
// An icon decodes each file only when a size that needs it is first asked for (deferred_icon.h),
// so the start-up decodes none the screen does not show: the glyphs' double-density twins on a
// screen of normal density, the window icon's sizes where the window system wants few or none.

#include <QIcon>
#include <QString>
#include <QStringList>

namespace vastrel {

// One image per file, at the size its PNG header gives; a file whose header cannot be read is
// left out, and so is one that then cannot be decoded (the next best size serves instead).
QIcon pngIcon(const QStringList &files);

// The 16 x 16 glyph :/glyphs/NAME.png with its 32 x 32 NAME@2x.png for screens of double density.
QIcon glyphIcon(const QString &name);

// The window icon: every PNG under :/icons, one per size.
QIcon applicationIcon();

} // namespace vastrel
