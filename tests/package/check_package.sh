#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Debian package that cpack left in BUILD_DIR against that build's package.env: its
# name and fields, its files, lintian's verdict (no error, no warning), the copyright file, the
# changelog and the manual page, the desktop entry and metainfo as installed, the file managers'
# folder actions (and that nothing makes the program a default handler), the icon sizes, and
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
$share/kio/servicemenus/$APP_ID.desktop
$share/nemo/actions/$APP_ID.nemo_action
$share/nemo/actions/$APP_ID-background.nemo_action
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

# --- nobody's default handler; the file managers' actions ---------------------------------
# An application entry that names a type may become its default: this one names none, and the
# package brings no list of defaults.
! grep -q '^MimeType' "$desktop" || fail "the application's entry claims a type: $(grep '^MimeType' "$desktop")"
defaults=$(find "$root" -name 'mimeapps.list' -o -name 'defaults.list' -o -name 'mimeinfo.cache')
[ -z "$defaults" ] || fail "the package holds lists of default handlers: $defaults"
# What a GLib desktop (GNOME's Files, Nemo, xdg-open through gio) makes of the installed tree:
# Vastrel is neither the default nor among the handlers for folders.
cp -r "$root/usr/share/applications" "$scratch/applications"
update-desktop-database "$scratch/applications"
! grep -q 'inode/directory' "$scratch/applications/mimeinfo.cache" ||
  fail "the installed entries register a handler for folders: $(cat "$scratch/applications/mimeinfo.cache")"
if command -v gio >/dev/null; then
  folder_handlers=$(XDG_DATA_DIRS=$scratch XDG_DATA_HOME=$scratch/home/data \
                    XDG_CONFIG_DIRS=$scratch/home/xdg XDG_CURRENT_DESKTOP= \
                    gio mime inode/directory 2>&1) || true
  ! grep -q "$APP_ID" <<<"$folder_handlers" || fail "gio names Vastrel for folders: $folder_handlers"
fi

# A strict reading of a key file (desktop entry syntax): every line a comment, a [group] or a
# key=value, no key twice in a group, every key inside a group. Prints "group<TAB>key<TAB>value".
read_key_file() {
  awk -v file="$1" '
    /^[ \t]*(#|$)/ { next }
    /^\[[^][]+\]$/ { group = substr($0, 2, length($0) - 2); groups[group]++
                     if (groups[group] > 1) { print file ": group " group " twice" > "/dev/stderr"; bad = 1 }
                     next }
    /^[A-Za-z0-9-]+(\[[A-Za-z0-9_@.-]+\])?=/ {
      if (group == "") { print file ": key outside a group: " $0 > "/dev/stderr"; bad = 1; next }
      key = substr($0, 1, index($0, "=") - 1)
      if (seen[group, key]++) { print file ": " key " twice in " group > "/dev/stderr"; bad = 1 }
      printf "%s\t%s\t%s\n", group, key, substr($0, index($0, "=") + 1); next }
    { print file ": not a key file line: " $0 > "/dev/stderr"; bad = 1 }
    END { exit bad }' "$1"
}
key() { awk -F '\t' -v g="$2" -v k="$3" '$1 == g && $2 == k { print $3 }' <<<"$1"; }
expect_key() { # KEYS FILE GROUP KEY VALUE
  [ "$(key "$1" "$3" "$4")" = "$5" ] || fail "$2: [$3] $4 is '$(key "$1" "$3" "$4")', not '$5'"
}
# What a file manager runs: the Exec line's words with the field code replaced by the folder as
# one argument, and `vastrel` by the packaged program. A folder that does not exist makes the
# program name it and end before any window, so the folder is seen to arrive whole.
run_exec() { # FILE EXEC FIELD_CODE
  local -a words
  read -r -a words <<<"$2"
  [ "${words[0]}" = vastrel ] || fail "$1: Exec runs '${words[0]}', not vastrel"
  [ "${#words[@]}" = 2 ] && [ "${words[1]}" = "$3" ] ||
    fail "$1: Exec is '$2', not 'vastrel $3'"
  local folder="$scratch/no such folder's name"
  local out code=0
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb LANG=C "$program" "$folder" 2>&1) || code=$?
  [ "$code" = 2 ] && [ "$out" = "vastrel: '$folder' is not a directory."$'\n'"Try 'vastrel --help' for more information." ] ||
    fail "$1: the program given a folder ended with $code: $out"
}

service_menu=$root/usr/share/kio/servicemenus/$APP_ID.desktop
keys=$(read_key_file "$service_menu") || fail "$service_menu is no valid key file"
expect_key "$keys" "$service_menu" 'Desktop Entry' Type Service
expect_key "$keys" "$service_menu" 'Desktop Entry' X-KDE-ServiceTypes KonqPopupMenu/Plugin
expect_key "$keys" "$service_menu" 'Desktop Entry' MimeType 'inode/directory;'
actions=$(key "$keys" 'Desktop Entry' Actions)
[ -n "$actions" ] || fail "$service_menu names no action"
for action in ${actions//;/ }; do
  group="Desktop Action $action"
  expect_key "$keys" "$service_menu" "$group" Name 'Change case with Vastrel'
  [ -n "$(key "$keys" "$group" 'Name[de]')" ] || fail "$service_menu: [$group] has no German name"
  expect_key "$keys" "$service_menu" "$group" Icon "$APP_ID"
  run_exec "$service_menu" "$(key "$keys" "$group" Exec)" %f
done

for kind in folder background; do
  nemo_action=$root/usr/share/nemo/actions/$APP_ID.nemo_action
  selection=s extensions='dir;' field=%F
  if [ $kind = background ]; then
    nemo_action=$root/usr/share/nemo/actions/$APP_ID-background.nemo_action
    selection=none extensions='any;' field=%P
  fi
  keys=$(read_key_file "$nemo_action") || fail "$nemo_action is no valid key file"
  [ "$(cut -f1 <<<"$keys" | sort -u)" = 'Nemo Action' ] || fail "$nemo_action: a group beside [Nemo Action]"
  expect_key "$keys" "$nemo_action" 'Nemo Action' Name 'Change case with Vastrel'
  [ -n "$(key "$keys" 'Nemo Action' 'Name[de]')" ] || fail "$nemo_action has no German name"
  expect_key "$keys" "$nemo_action" 'Nemo Action' Selection "$selection"
  expect_key "$keys" "$nemo_action" 'Nemo Action' Extensions "$extensions"
  # Nemo puts each path in double quotes, so a folder with spaces stays one argument.
  expect_key "$keys" "$nemo_action" 'Nemo Action' Quote double
  expect_key "$keys" "$nemo_action" 'Nemo Action' Icon-Name "$APP_ID"
  expect_key "$keys" "$nemo_action" 'Nemo Action' Dependencies 'vastrel;'
  run_exec "$nemo_action" "$(key "$keys" 'Nemo Action' Exec)" "$field"
done
echo "the application claims no type; Dolphin's service menu and Nemo's two actions run vastrel with the folder"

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
