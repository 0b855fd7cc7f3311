#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The parts of the test environment, each set up and taken down as a CTest fixture
# (cmake/test_environment.cmake registers them), and by ./dev where it needs one outside CTest:
#   test_environment.sh setup|cleanup home|xvfb|exfat|ntfs DIR
#   test_environment.sh setup|cleanup wine DIR BUILD     the Wine prefix of the Windows build BUILD
#   test_environment.sh run DIR COMMAND [ARG...]         COMMAND with what is up of DIR's parts: its
#                                                        display, its volumes
# Everything a part makes is below DIR: its images, mount points, logs and the display's number.
# The home part is a check, not a part: its clean-up fails if the user's home changed meanwhile.
# A part the machine lacks (no X server, no FUSE, no root to mount, no Wine) is a skip outside CI
# (exit 77: the tests that need it run and report themselves skipped, "no test environment:");
# under CI=true it fails, and CTest then fails those tests unrun. A set-up that goes wrong with
# everything there fails either way.
set -euo pipefail

# Named so that a run can be pointed at a missing part on purpose
# (VASTREL_FUSE_DEVICE=/nonexistent CI=true ./dev test fails, naming FUSE).
FUSE_DEVICE=${VASTREL_FUSE_DEVICE:-/dev/fuse}
XVFB=${VASTREL_XVFB:-Xvfb}

missing() {
  if [ "${CI:-}" = true ]; then
    echo "test environment: $1: the test environment is incomplete (CI=true)" >&2
    exit 1
  fi
  echo "no test environment: $1: the tests that need it report themselves skipped"
  exit 77
}
fail() {
  echo "test environment: $1" >&2
  exit 1
}

# Root runs it; otherwise sudo without asking (./dev asks once, before the run).
as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo -n "$@"; fi
}
need_root() {
  [ "$(id -u)" = 0 ] || sudo -n true 2>/dev/null || missing "neither root nor sudo to mount $1"
}
need_tool() {
  local tool
  for tool in "${@:2}"; do command -v "$tool" >/dev/null || missing "no $tool for $1"; done
}

# --- The user's own home, which no test may change (every test runs with a home of its own):
# its configuration and data folders, one line per entry (size, time, path), before and after.
home_listing() {
  { find "$HOME/.config" "$HOME/.local/share" -printf '%s %T@ %p\n' 2>/dev/null || true; } |
    LC_ALL=C sort
}
setup_home() {
  home_listing >"$DIR/home.before"
}
cleanup_home() {
  [ -f "$DIR/home.before" ] || fail "no listing of $HOME from before the tests"
  home_listing >"$DIR/home.after"
  if ! cmp -s "$DIR/home.before" "$DIR/home.after"; then
    echo "test environment: the home changed while the tests ran; new, changed or gone in $HOME:" >&2
    LC_ALL=C comm -3 "$DIR/home.before" "$DIR/home.after" | sed 's/^\t//' | cut -d' ' -f3- |
      LC_ALL=C sort -u | sed 's/^/  /' >&2
    exit 1
  fi
  rm -f "$DIR/home.before" "$DIR/home.after"
}

# --- Xvfb: a real X server for the tests that start a program in a real window, and for Wine,
# whose windows need one even for a program on the offscreen platform.
setup_xvfb() {
  need_tool "the real-window tests" "$XVFB"
  cleanup_xvfb
  local n=90 tries
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    # Its number on descriptor 3 once it takes connections; nothing of CTest's pipes kept open.
    "$XVFB" ":$n" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
      3>"$DIR/xvfb.ready" </dev/null >"$DIR/xvfb.log" 2>&1 &
    echo $! >"$DIR/xvfb.pid"
    local waited=0
    while [ ! -s "$DIR/xvfb.ready" ] && kill -0 "$(cat "$DIR/xvfb.pid")" 2>/dev/null &&
          [ $waited -lt 200 ]; do
      sleep 0.05; waited=$((waited + 1))
    done
    if [ -s "$DIR/xvfb.ready" ]; then
      echo ":$n" >"$DIR/xvfb.display"
      echo "Xvfb on :$n"
      return 0
    fi
    # Another server took the number meanwhile: the next one.
    cleanup_xvfb
    n=$((n + 1))
  done
  fail "Xvfb did not start (see $DIR/xvfb.log)"
}
cleanup_xvfb() {
  local pid
  pid=$(cat "$DIR/xvfb.pid" 2>/dev/null) || pid=
  if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$(basename "$XVFB")" ]; then
    kill "$pid" 2>/dev/null || true
    local waited=0
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt 100 ]; do sleep 0.05; waited=$((waited + 1)); done
  fi
  rm -f "$DIR/xvfb.pid" "$DIR/xvfb.ready" "$DIR/xvfb.display"
}
# A command run with what the fixtures set up, as far as it is up: DISPLAY and
# VASTREL_XVFB_DISPLAY on the display, and no volume variable naming a volume that is not there
# (a folder of DIR that is not mounted, a drive the Wine prefix lacks).
run() {
  if [ -s "$DIR/xvfb.display" ]; then
    VASTREL_XVFB_DISPLAY=$(cat "$DIR/xvfb.display")
    export VASTREL_XVFB_DISPLAY DISPLAY=$VASTREL_XVFB_DISPLAY
  fi
  local variable value
  for variable in VASTREL_EXFAT_DIR VASTREL_NTFS_DIR VASTREL_NTFS_NOCASE_DIR; do
    value=${!variable:-}
    case $value in
      "") ;;
      [A-Za-z]:*) [ -e "${WINEPREFIX:-}/dosdevices/$(printf %s "${value:0:1}" | tr A-Z a-z):" ] ||
                    unset "$variable" ;;
      *) [ -d "$value" ] || unset "$variable" ;;
    esac
  done
  exec "$@"
}

# --- The case-insensitive volumes: images below DIR mounted through FUSE for the invoking user.
# A mount point exists only while its volume is mounted, so that a test finds no folder to run on
# where no volume is.
need_fuse() {
  [ -e "$FUSE_DEVICE" ] || missing "no $FUSE_DEVICE (FUSE) for $1"
  need_root "$1"
}
unmount() {
  if mountpoint -q "$1" 2>/dev/null; then
    as_root umount "$1" || as_root umount -l "$1" || true
  fi
  rmdir "$1" 2>/dev/null || true
}

# exFAT through exfat-fuse, which wants a block device: the image goes on a loop device.
setup_exfat() {
  need_fuse "the exFAT volume"
  need_tool "the exFAT volume" mkfs.exfat mount.exfat-fuse losetup
  [ -e /dev/loop-control ] || missing "no loop devices (/dev/loop-control) for the exFAT volume"
  cleanup_exfat
  local img=$DIR/exfat.img loop
  truncate -s 64M "$img"
  mkfs.exfat "$img" >/dev/null 2>&1 || fail "could not make the exFAT image $img"
  loop=$(as_root losetup --find --show "$img") || fail "could not put $img on a loop device"
  mkdir -p "$DIR/exfat"
  as_root mount.exfat-fuse -o "uid=$(id -u),gid=$(id -g)" "$loop" "$DIR/exfat" \
    </dev/null >/dev/null 2>&1 || { cleanup_exfat; fail "could not mount the exFAT image $img"; }
  echo "exFAT volume at $DIR/exfat"
}
cleanup_exfat() {
  unmount "$DIR/exfat"
  local loop
  for loop in $(as_root losetup -j "$DIR/exfat.img" 2>/dev/null | cut -d: -f1); do
    as_root losetup -d "$loop" || true
  done
  rm -f "$DIR/exfat.img"
}

# Two NTFS volumes: one that keeps case apart (ntfs-3g, DIR/ntfs) and one that folds it
# (lowntfs-3g -o ignore_case, DIR/ntfs-nocase).
setup_ntfs() {
  need_fuse "the NTFS volumes"
  need_tool "the NTFS volumes" mkntfs ntfs-3g lowntfs-3g
  cleanup_ntfs
  mount_ntfs "$DIR/ntfs" ntfs-3g ""
  mount_ntfs "$DIR/ntfs-nocase" lowntfs-3g ignore_case,
}
mount_ntfs() {
  local dir=$1 driver=$2 options=$3 img=$1.img
  truncate -s 64M "$img"
  mkntfs -F -f -Q "$img" >/dev/null 2>&1 || { cleanup_ntfs; fail "could not make the NTFS image $img"; }
  mkdir -p "$dir"
  as_root "$driver" -o "${options}uid=$(id -u),gid=$(id -g)" "$img" "$dir" </dev/null >/dev/null 2>&1 ||
    { cleanup_ntfs; fail "could not mount the NTFS image $img ($driver)"; }
  echo "NTFS volume ($driver${options:+ -o ${options%,}}) at $dir"
}
cleanup_ntfs() {
  local dir
  for dir in "$DIR/ntfs" "$DIR/ntfs-nocase"; do unmount "$dir"; rm -f "$dir.img"; done
}

# --- The Windows build's Wine prefix, with one persistent server. Its exFAT volume (set up
# first, taken down last) is its drive E:, as a user's card or stick would be.
setup_wine() {
  need_tool "the Windows lane" wine wineserver
  export WINEPREFIX=$BUILD/wineprefix
  mkdir -p "$WINEPREFIX"
  # A server left over from an interrupted run would refuse the new one.
  wineserver -k >/dev/null 2>&1 || true
  timeout 120 wineserver -w || true
  # Wine's own home: a new prefix links its Desktop, Documents and the like to it, and Wine may
  # write menus and file types below it. A prefix made before with links elsewhere is made anew.
  export HOME=$BUILD/wine-home
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
  mkdir -p "$HOME"
  local desktop
  desktop="$WINEPREFIX/drive_c/users/$(id -un)/Desktop"
  if [ -L "$desktop" ]; then
    case "$(readlink "$desktop")" in
      "$HOME" | "$HOME"/*) ;;
      *) rm -rf "$WINEPREFIX"; mkdir -p "$WINEPREFIX" ;;
    esac
  fi
  # Its output elsewhere: a server holding CTest's pipe would hold up the run.
  wineserver -p </dev/null >"$DIR/wineserver.log" 2>&1
  # Through wine-run, which gives the prefix its drives (the build folder's, no Z:) first.
  timeout 600 "$BUILD/wine-run" wineboot -i </dev/null >"$DIR/wineboot.log" 2>&1 ||
    { cleanup_wine; fail "could not prepare the Wine prefix $WINEPREFIX (see $DIR/wineboot.log)"; }
  rm -f "$WINEPREFIX/dosdevices/e:"
  if mountpoint -q "$DIR/exfat" 2>/dev/null; then
    ln -s "$DIR/exfat" "$WINEPREFIX/dosdevices/e:"
    echo "exFAT volume as E:"
  fi
  echo "Wine prefix $WINEPREFIX"
}
cleanup_wine() {
  export WINEPREFIX=$BUILD/wineprefix
  rm -f "$WINEPREFIX/dosdevices/e:"
  command -v wineserver >/dev/null || return 0
  wineserver -k >/dev/null 2>&1 || true
  timeout 120 wineserver -w || true
}

action=${1:-}
part=${2:-}
DIR=${3:-}
if [ "$action" = run ] && [ -n "$part" ]; then
  DIR=$part
  shift 2
  run "$@"
fi
case "$action:$part" in
  setup:home | setup:xvfb | setup:exfat | setup:ntfs | setup:wine) ;;
  cleanup:home | cleanup:xvfb | cleanup:exfat | cleanup:ntfs | cleanup:wine) ;;
  *) sed -n '3,8p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
[ -n "$DIR" ] || { echo "test_environment.sh: no DIR" >&2; exit 2; }
BUILD=${4:-}
if [ "$part" = wine ] && [ -z "$BUILD" ]; then echo "test_environment.sh: no BUILD for wine" >&2; exit 2; fi
mkdir -p "$DIR"
"${action}_$part"
