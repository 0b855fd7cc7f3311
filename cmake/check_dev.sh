#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ./dev against stand-ins for apt, dpkg, sudo and the build tools (test dev_commands): the usage
# lists every command; each lane asks for its own packages only; ./dev package after ./dev run
# configures the native build with its tests, which hold the Windows program's driver. Nothing is
# installed or built: a copy of dev runs in a scratch folder with its helper scripts stood in for.
#   check_dev.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
source_dir=${1:?usage: check_dev.sh SOURCE_DIR SCRATCH_DIR}
scratch=${2:?usage: check_dev.sh SOURCE_DIR SCRATCH_DIR}
rm -rf "$scratch"
mkdir -p "$scratch/bin" "$scratch/tree/cmake" "$scratch/tree/build" "$scratch/tree/build-package"
tree=$scratch/tree log=$scratch/log
cp "$source_dir/dev" "$tree/dev"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Every stand-in (a POSIX shell script: a run starts hundreds) writes its name and arguments to
# the log. The packages named in MISSING are not installed; apt-get install fails, so a run stops
# at the first package it would install.
stub() {
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n%s\n' "$1" "$log" "${2:-exit 0}" >"$3/$1"
  chmod +x "$3/$1"
}
stub dpkg-query 'for p; do
  case "$p" in -*) continue ;; esac
  case " $MISSING " in *" $p "*) ;; *) echo "$p install ok installed" ;; esac
done' "$scratch/bin"
stub apt-get '[ "$1" != install ] || exit 1' "$scratch/bin"
stub sudo '[ "$1" = -v ] || exec "$@"' "$scratch/bin"
for tool in cmake ctest cpack; do stub "$tool" '' "$scratch/bin"; done
stub test_environment.sh '' "$tree/cmake"
stub build_qt_windows.sh "echo $scratch/qt" "$tree/cmake"
mkdir -p "$tree/tests/package"
stub check_package.sh '' "$tree/tests/package"

# dev's log of one command, run with the stand-ins first in PATH.
run_dev() {
  : >"$log"
  (cd "$tree" && env -u CI PATH="$scratch/bin:$PATH" MISSING="$MISSING" ./dev "$@" \
     >"$scratch/out" 2>&1) || true
}
windows_package='g++-mingw-w64-x86-64-posix wine wine64 nsis'

# The usage names every command the script takes.
commands=$(sed -n 's/^  \([a-z-]*\)) shift;.*/\1/p' "$tree/dev")
[ -n "$commands" ] || fail "no commands found in dev"
usage=$(cd "$tree" && ./dev 2>&1 || true)
for command in $commands; do
  grep -q "^  \./dev $command\b" <<<"$usage" || fail "the usage does not list ./dev $command"
done

# The native and sanitize lanes reach their workflow without asking for a Windows package.
MISSING=$windows_package
for lane in native sanitize; do
  run_dev test "$lane"
  grep -q "^apt-get" "$log" && fail "./dev test $lane installs: $(grep '^apt-get install' "$log")"
  grep -q "^cmake --workflow --preset $lane" "$log" || fail "./dev test $lane ran no workflow"
done
# The Windows lane asks for them before it starts anything.
run_dev test windows
grep -q "^apt-get install .*nsis" "$log" || fail "./dev test windows does not install NSIS"
grep -q "^cmake" "$log" && fail "./dev test windows ran cmake before its packages were there"

# ./dev package after ./dev run: the native build without tests is configured by its preset
# before the Windows build, whose driver it must build.
MISSING=
echo "VASTREL_TESTS:BOOL=OFF" >"$tree/build/CMakeCache.txt"
run_dev package
native=$(grep -n "^cmake --preset native" "$log" | cut -d: -f1 | head -n 1)
windows=$(grep -n "^cmake --preset windows" "$log" | cut -d: -f1 | head -n 1)
[ -n "$windows" ] || fail "./dev package configured no Windows build: $(cat "$scratch/out")"
[ -n "$native" ] && [ "$native" -lt "${windows:-0}" ] ||
  fail "./dev package after ./dev run left the native build without its tests"
# A native build with its tests is left as it is.
echo "VASTREL_TESTS:BOOL=ON" >"$tree/build/CMakeCache.txt"
run_dev package
grep -q "^cmake --preset native" "$log" && fail "./dev package configured a ready native build anew"

[ "$failures" = 0 ] && echo "dev: every check passed"
exit $((failures > 0))
