#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Qt for Windows, which the Windows lane builds against (cmake/mingw-w64-x86_64-qt.cmake):
#   build_qt_windows.sh path    the folder of this machine's Qt for Windows (there or not)
#   build_qt_windows.sh build   build it where it is missing, then print that folder
# Built once per machine from Debian's own qt6-base source, the version the Linux build uses, into
# a cache folder outside every clone and home (VASTREL_QT_WINDOWS_CACHE, default
# /var/cache/vastrel), keyed by that version and the configure options. It is built in a staging
# folder (an interrupted build resumes there) and moved into place last, so a folder under that
# key is always a finished Qt. JOBS sets the build's job count. ./dev installs what it needs
# (the mingw-w64 posix compilers, qt6-base-dev and its tools, dpkg-dev, cmake, ninja).
set -euo pipefail
CACHE=${VASTREL_QT_WINDOWS_CACHE:-/var/cache/vastrel}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# Only what the program and its tests use. The program draws with DirectWrite and GDI; FreeType
# is in for the offscreen platform alone, which the QtTest programs run on and which Qt builds
# only with it. Debian's source lacks the wintab headers, hence no tablet events. Direct2D stays:
# Qt 6.4 builds its DirectWrite font database only with it, and the windows platform needs that.
OPTIONS=(-release -shared -xplatform win32-g++ -qt-host-path /usr
  -nomake examples -nomake tests -no-opengl -no-dbus -no-icu
  -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-xml
  -no-feature-tabletevent -no-feature-gif -no-feature-vulkan
  -qt-zlib -qt-libpng -no-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype)
# Qt's own toolchain: the mingw-w64 posix compilers with their runtime as DLLs (the program ships
# them beside Qt's). Kept here, not in the project's toolchain file, so that a change to that one
# does not rebuild Qt.
TOOLCHAIN='set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)'

say() { printf '== %s\n' "$*" >&2; }
die() { echo "build_qt_windows.sh: $*" >&2; exit 1; }

# The key: the host Qt's Debian version and a hash of the options and the toolchain.
VERSION=$(dpkg-query -W -f='${Version}' qt6-base-dev) || die "no qt6-base-dev installed"
HASH=$(printf '%s\n' "${OPTIONS[@]}" "$TOOLCHAIN" | sha256sum | cut -c1-12)
KEY="qt-windows-${VERSION#*:}-$HASH"
QT=$CACHE/$KEY

# Debian's qt6-base source into $1, through a private sources file and lists folder made from the
# machine's own archive addresses, so the machine's apt configuration stays as it is.
fetch_source() {
  local dest=$1 apt="$1/apt" f found=0 tree
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/archives/partial"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"; found=1
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt/sources.list"; found=1
  else
    : >"$apt/sources.list"
  fi
  [ $found = 1 ] || die "no apt sources on this machine to take the archive from"
  local opts=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/sources.list.d"
              -o Dir::State::Lists="$apt/lists" -o Dir::Cache::Archives="$apt/archives"
              -o APT::Sandbox::User=root)
  apt-get "${opts[@]}" update -qq
  (cd "$dest" && apt-get "${opts[@]}" source -qq "qt6-base=$VERSION")
  tree=$(find "$dest" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  [ -n "$tree" ] || die "apt-get source left no qt6-base tree in $dest"
  mv "$tree" "$dest/src"
}

# Fails with the tail of LOG, naming WHAT failed.
step_failed() {
  tail -n 40 "$2" >&2
  die "$1 failed (see $2)"
}

# One build at a time per key on the machine.
build() {
  [ -f "$QT/vastrel-qt-build.txt" ] && return 0
  if ! mkdir -p "$CACHE" 2>/dev/null; then
    [ "$(id -u)" = 0 ] || sudo install -d -o "$(id -u)" -g "$(id -g)" "$CACHE"
  fi
  # One staging folder per Qt version: a build with other options goes on in it, configured again.
  local stage="$CACHE/.staging-qt-windows-${VERSION#*:}" started=$SECONDS
  exec 9>"$CACHE/.lock-$KEY"
  if ! flock -n 9; then
    say "another build of Qt for Windows is running; waiting for it ($QT)"
    flock 9
  fi
  [ -f "$QT/vastrel-qt-build.txt" ] && return 0
  say "Qt for Windows is missing: building it once for this machine into $QT"
  say "(Debian's qt6-base $VERSION; about 50 minutes on 2 cores; log in $stage/build.log)"
  mkdir -p "$stage"
  if [ ! -f "$stage/src/.fetched" ]; then
    rm -rf "$stage/src" "$stage/apt"
    fetch_source "$stage" >"$stage/fetch.log" 2>&1 || step_failed "fetching Qt's source" "$stage/fetch.log"
    touch "$stage/src/.fetched"
  fi
  printf '%s\n' "$TOOLCHAIN" >"$stage/toolchain.cmake"
  if [ "$(cat "$stage/build/.configured" 2>/dev/null)" != "$KEY" ]; then
    # Into an existing build folder too: configure runs again there, and what it built stays.
    # The options it had are forgotten first (-U), so that one left out takes its default again.
    mkdir -p "$stage/build"
    rm -f "$stage/build/.configured"
    (cd "$stage/build" && nice -n 19 "$stage/src/configure" -prefix "$QT" "${OPTIONS[@]}" -- \
      -DCMAKE_TOOLCHAIN_FILE="$stage/toolchain.cmake" \
      -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF \
      -U 'INPUT_*' -U 'FEATURE_*') >"$stage/configure.log" 2>&1 ||
      step_failed "Qt's configure" "$stage/configure.log"
    echo "$KEY" >"$stage/build/.configured"
  fi
  nice -n 19 cmake --build "$stage/build" -j "$JOBS" >>"$stage/build.log" 2>&1 ||
    step_failed "building Qt" "$stage/build.log"
  rm -rf "$stage/qt"
  cmake --install "$stage/build" --prefix "$stage/qt" >"$stage/install.log" 2>&1 ||
    step_failed "installing Qt" "$stage/install.log"
  local minutes=$(((SECONDS - started + 59) / 60))
  printf 'qt6-base %s\nconfigure %s\nbuilt in %s min on %s cores\n' "$VERSION" "${OPTIONS[*]}" \
    "$minutes" "$JOBS" >"$stage/qt/vastrel-qt-build.txt"
  # The last step, a rename on one volume: the folder appears whole or not at all.
  mv "$stage/qt" "$QT"
  rm -rf "$stage"
  say "Qt for Windows built in $minutes min: $QT"
}

case "${1:-}" in
  path) ;;
  build) build ;;
  *) sed -n '3,5p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
echo "$QT"
