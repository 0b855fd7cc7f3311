#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Rebuilds the raster art from its SVG sources: the glyph PNGs (16 px, and 32 px for @2x screens),
# the window icon PNGs (64, 48, 32 and 16) and vastrel.ico, six 32-bit images: 256
# (PNG-compressed), 128, 64, 48, 32 and 16. The program loads PNGs, which Qt reads itself.
# The icon's hicolor PNGs for Linux desktops are not kept here: the build renders them.
# Needs a configured build folder (for the small Qt renderer) and ImageMagick.
#   src/resources/make_raster_art.sh [BUILD_DIR]      (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
cmake --build "$build" --target vastrel_render_svg
renderer=$build/src/resources/vastrel_render_svg
# Stored PNGs: the program decodes them at start-up (see tools/render_svg.cpp).
render() { QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME=generic "$renderer" --stored "$1" "$2" "$3"; }

for svg in "$here"/glyphs/*.svg; do
  render "$svg" 16 "${svg%.svg}.png"
  render "$svg" 32 "${svg%.svg}@2x.png"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
images=()
for size in 256 128 64 48 32 16; do
  render "$here/icons/vastrel.svg" "$size" "$work/$size.png"
  images+=("PNG32:$work/$size.png")
  if [ "$size" -le 64 ]; then cp "$work/$size.png" "$here/icons/vastrel_$size.png"; fi
done
# ImageMagick stores 256 x 256 entries as PNG and smaller ones as 32-bit BMP with alpha.
convert "${images[@]}" "$here/vastrel.ico"
identify "$here/vastrel.ico"
