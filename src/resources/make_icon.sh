#!/usr/bin/env bash
# Rebuilds vastrel.ico from icons/vastrel.svg: six 32-bit images, 256 (PNG-compressed), 128, 64,
# 48, 32 and 16. Needs a configured build folder (for the small Qt renderer) and ImageMagick.
#   src/resources/make_icon.sh [BUILD_DIR]      (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
cmake --build "$build" --target vastrel_render_svg
renderer=$build/src/resources/vastrel_render_svg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
images=()
for size in 256 128 64 48 32 16; do
  QT_QPA_PLATFORM=offscreen "$renderer" "$here/icons/vastrel.svg" "$size" "$work/$size.png"
  images+=("PNG32:$work/$size.png")
done
# ImageMagick stores 256 x 256 entries as PNG and smaller ones as 32-bit BMP with alpha.
convert "${images[@]}" "$here/vastrel.ico"
identify "$here/vastrel.ico"
