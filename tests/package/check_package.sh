#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Debian package that cpack left in BUILD_DIR against that build's package.env: its
# name and fields, its files, lintian's verdict (no error, no warning), the copyright file, the
# changelog and the manual page, the desktop entry and metainfo as installed, the icon sizes, and
# the program taken out of the package, started on the Xvfb display named in
# VASTREL_XVFB_DISPLAY, showing its main window. Without a display that last part is skipped
# (exit code 77).
#   tests/package/check_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
# shellcheck source=/dev/null
. "$build/package.env"

fail() { echo "check_package: $*" >&2; exit 1; }

deb=$build/${PACKAGE}_${VERSION}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package $deb"
echo "checking $deb"

# --- the control fields ------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
  [ "$(field "$1")" = "$2" ] || fail "$1 is '$(field "$1")', not '$2'"
}
expect_field Package "$PACKAGE"
expect_field Version "$VERSION"
expect_field Section utils
expect_field Homepage "$HOMEPAGE"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# Computed from the libraries the program links, so it names them, each with its version.
depends=$(field Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for library in libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6; do
  grep -qxF "$library" <<<"$names" || fail "Depends does not name $library: $depends"
done

# --- the files: exactly these, nothing left over from the build -----------------------------
share=./usr/share
expected="./usr/bin/vastrel
$share/applications/$APP_ID.desktop
$share/metainfo/$APP_ID.metainfo.xml
$share/icons/hicolor/scalable/apps/$APP_ID.svg
$share/man/man1/vastrel.1.gz
$share/lintian/overrides/$PACKAGE
$share/doc/$PACKAGE/changelog.Debian.gz
$share/doc/$PACKAGE/copyright"
sizes="16 32 48 64 128 256"
for size in $sizes; do
  expected+=$'\n'"$share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
done
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
if [ "$listed" != "$(sort <<<"$expected")" ]; then
  diff <(sort <<<"$expected") <(echo "$listed") >&2 || true
  fail "the package's files differ from the list above (< missing, > unexpected)"
fi

# --- what dpkg would install, in a scratch folder -------------------------------------------
scratch=$build/package-check
rm -rf "$scratch"
mkdir -p "$scratch/home"
root=$scratch/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/vastrel
[ -x "$program" ] || fail "usr/bin/vastrel is not executable"

# What Debian's tools say. Informational tags are shown, not failed on.
lintian_out=$scratch/lintian.txt
lintian --display-info --show-overrides "$deb" >"$lintian_out" 2>"$scratch/lintian.err" ||
  { cat "$lintian_out" "$scratch/lintian.err" >&2; fail "lintian did not run"; }
cat "$lintian_out"
if grep -E '^[EW]: ' "$lintian_out" >&2; then fail "lintian reports the errors or warnings above"; fi

# The copyright file in Debian's machine-readable format, holding the licence's whole text.
copyright=$root/usr/share/doc/$PACKAGE/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file does not start with the format line"
for line in 'Files: *' 'License: Expat' ' THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR'; do
  grep -qxF "$line" "$copyright" || fail "the copyright file lacks the line '$line'"
done

# The changelog's one entry is this version, dated with the release.
changelog=$(zcat "$root/usr/share/doc/$PACKAGE/changelog.Debian.gz")
head -n 1 <<<"$changelog" | grep -q "^$PACKAGE ($VERSION) " ||
  fail "the changelog does not begin with $PACKAGE ($VERSION): $(head -n 1 <<<"$changelog")"
[ "$(date -u -d "$(sed -n 's/^ -- .*>  //p' <<<"$changelog")" +%F)" = "$RELEASE_DATE" ] ||
  fail "the changelog is not dated $RELEASE_DATE"

# The manual page renders without a warning (as lintian renders it) and names itself.
manual=$root/usr/share/man/man1/vastrel.1.gz
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
             man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null) || true
[ -z "$warnings" ] || fail "man warns about the manual page: $warnings"
zcat "$manual" | groff -ww -man -z 2>&1 | { ! grep . >&2; } || fail "groff -ww warns about the manual page"
lexgrog "$manual" | grep -qF '"vastrel - change the letter case of file names"' ||
  fail "lexgrog does not find the manual page's name line: $(lexgrog "$manual" 2>&1)"

# Each PNG is a PNG of its size: the signature, then the header's width and height.
for size in $sizes; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png
  header=$(od -An -tu1 -N24 "$png" | tr -s ' \n' ' ')
  read -r -a bytes <<<"$header"
  [ "${bytes[*]:0:8}" = "137 80 78 71 13 10 26 10" ] || fail "$png is no PNG"
  width=$(( (bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19] ))
  height=$(( (bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23] ))
  [ "$width x $height" = "$size x $size" ] || fail "$png is $width x $height"
done

# The entry and the metainfo as installed: valid, and naming the id.
desktop=$root/usr/share/applications/$APP_ID.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the installed entry"
grep -qx "Icon=$APP_ID" "$desktop" || fail "the entry's icon is not $APP_ID"
[ "$APP_ID" = "${APP_ID,,}" ] || fail "the application id $APP_ID is not lower-case"
export XDG_CACHE_HOME=$scratch/home/cache XDG_CONFIG_HOME=$scratch/home/config
export XDG_DATA_HOME=$scratch/home/data
# Pedantic hints fail too; informational ones are shown.
appstream_out=$(appstreamcli validate-tree --pedantic --no-net --no-color "$root" 2>&1) ||
  { echo "$appstream_out" >&2; fail "appstreamcli rejects the installed tree"; }
echo "$appstream_out"
if grep -E '^ *[EWP]: ' <<<"$appstream_out" >&2; then
  fail "appstreamcli reports the errors, warnings or pedantic hints above"
fi
metainfo=$root/usr/share/metainfo/$APP_ID.metainfo.xml
grep -qF "<id>$APP_ID</id>" "$metainfo" || fail "the metainfo's id is not $APP_ID"
grep -qF "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $APP_ID.desktop"

# --- the program from the package, on the X display -----------------------------------------
if [ -z "${VASTREL_XVFB_DISPLAY:-}" ]; then
  echo "check_package: VASTREL_XVFB_DISPLAY is not set: the program's window is not checked"
  exit 77
fi
for tool in xdotool xprop; do
  command -v "$tool" >/dev/null || fail "$tool is missing (./dev test installs it)"
done
export DISPLAY=$VASTREL_XVFB_DISPLAY QT_QPA_PLATFORM=xcb
"$program" >"$scratch/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null || true' EXIT
window=
for ((tries = 0; tries < 200; tries++)); do
  window=$(xdotool search --all --onlyvisible --pid "$pid" --name "^${CAPTION//./\\.}\$" \
             2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null ||
    fail "the program ended without a window: $(cat "$scratch/program.log")"
  sleep 0.1
done
[ -n "$window" ] || fail "no visible window '$CAPTION' after 20 s: $(cat "$scratch/program.log")"
# On X11 a desktop matches the window to its entry by the window's class.
wm_class=$(xprop -id "$window" WM_CLASS)
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[[ $wm_class == *"\"$startup_class\""* ]] ||
  fail "the window's $wm_class does not name '$startup_class'"
echo "the program from the package shows its window '$CAPTION' ($wm_class)"
echo "checked: $deb"
