#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The layout and licence check, a test of the native build (source_layout, label layout):
# every tracked C++ file against .clang-format, every tracked source file's SPDX line, no include
# loop inside a folder of src/.
#   check_sources.sh SOURCE_DIR
set -uo pipefail
root=${1:?usage: check_sources.sh SOURCE_DIR}

# Outside CI a missing tool or checkout is a skip (77); under CI=true a failure.
missing() {
  echo "no test environment: $1"
  [ "${CI:-}" = true ] && exit 1
  exit 77
}
command -v clang-format >/dev/null || missing "no clang-format for the layout check"
files=()
# Templates are left out: CMake's @VARIABLE@ markers are not C++.
mapfile -t files < <(git -C "$root" ls-files '*.cpp' '*.h' 2>/dev/null)
[ ${#files[@]} -gt 0 ] || missing "$root is not a git checkout: no files to check"

bad=() unlicensed=()
# clang-format names each file that differs in its warnings; a few files to a process, one
# process to a core, so that a busy machine still checks the tree in seconds.
mapfile -t bad < <(cd "$root" && printf '%s\0' "${files[@]}" |
  xargs -0 -n 16 -P "$(nproc 2>/dev/null || echo 2)" clang-format --dry-run --style=file 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: .*-Wclang-format-violations.*/\1/p' | LC_ALL=C sort -u)
mapfile -t files < <(git -C "$root" ls-files '*.cpp' '*.h' '*.h.in' '*.rc' '*.sh' '*.cmake' \
                       'CMakeLists.txt' '*/CMakeLists.txt' dev)
for f in "${files[@]}"; do
  head -n 2 "$root/$f" | grep -q 'SPDX-License-Identifier: MIT' || unlicensed+=("$f")
done
# No two file groups of one folder of src/ include each other, directly or around a loop (a
# group: a folder's files of one name, x.h and x.cpp; an edge: an include of the same folder).
# tsort names the groups of a loop.
loops=$(cd "$root" && git ls-files 'src/*.h' 'src/*.cpp' | xargs awk '
  FNR == 1 { n = split(FILENAME, part, "/"); folder = part[2]; for (i = 3; i < n; i++)
             folder = folder "/" part[i]; stem = part[n]; sub(/\.[a-z]+$/, "", stem) }
  /^#include "/ { name = $2; gsub(/"/, "", name); m = split(name, to, "/"); dir = to[1]
                  for (i = 2; i < m; i++) dir = dir "/" to[i]; if (m == 1) dir = folder
                  target = to[m]; sub(/\.[a-z]+$/, "", target)
                  if (dir == folder && target != stem) print folder "/" stem, folder "/" target }' |
  tsort 2>&1 >/dev/null | sed -n 's/^tsort: \([^-].*\)/\1/p' | grep -v 'input contains a loop')
if [ -n "$loops" ]; then
  echo "these file groups include each other (around a loop):"
  printf '  %s\n' $loops
fi
if [ ${#bad[@]} -gt 0 ]; then
  echo "these files differ from .clang-format (clang-format -i FILE... mends them):"
  printf '  %s\n' "${bad[@]}"
fi
if [ ${#unlicensed[@]} -gt 0 ]; then
  echo "these files lack an 'SPDX-License-Identifier: MIT' line at the top:"
  printf '  %s\n' "${unlicensed[@]}"
fi
[ ${#bad[@]} -eq 0 ] && [ ${#unlicensed[@]} -eq 0 ] && [ -z "$loops" ] &&
  echo "layout, licence lines and include loops: all ${#files[@]} files"
