// SPDX-License-Identifier: MIT
#pragma once
// Icons from the PNG art among the resources, read by Qt's own PNG reader named as such. Left to
// guess a file's format, QIcon and QImageReader first load every image plugin to ask it (the SVG
// one with its library), which costs the start-up more than the images do.

#include <QIcon>
#include <QString>
#include <QStringList>

// One image per file, at its own size; a file that cannot be read is left out.
QIcon pngIcon(const QStringList &files);

// The 16 x 16 glyph :/glyphs/NAME.png with its 32 x 32 NAME@2x.png for screens of double density.
QIcon glyphIcon(const QString &name);

// The window icon: every PNG under :/icons, one per size.
QIcon applicationIcon();
