# SPDX-License-Identifier: MIT
# The MinGW C++ runtime DLLs every Windows program of the build loads (VASTREL_MINGW_RUNTIME_DLLS:
# the program ships them beside itself) and, in a cross build, how the build's programs run
# under Wine: through wine-run, which finds those DLLs and Qt's without copying them.
set(VASTREL_MINGW_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} knows no ${dll}: the programs could not start")
  endif()
  file(REAL_PATH "${path}" path)
  list(APPEND VASTREL_MINGW_RUNTIME_DLLS ${path})
endforeach()

if(NOT CMAKE_CROSSCOMPILING)
  return()
endif()

# The drives of the prefix: C: its own, D: this build folder (the programs, their temporary and
# home folders, the fixtures), then one for each folder the programs load DLLs from and the test
# sources they read. Nothing else of the build machine: no Z: onto its root, through which a
# file dialog, an installer or Wine's exit would reach (and could hang on) every mount there.
# The Wine fixture (cmake/test_environment.sh) adds E:, the exFAT volume, while it is mounted.
set(VASTREL_WINE_DRIVES "d=${CMAKE_BINARY_DIR}")
set(dll_dirs)
foreach(dll IN LISTS VASTREL_MINGW_RUNTIME_DLLS)
  cmake_path(GET dll PARENT_PATH dir)
  list(APPEND dll_dirs ${dir})
endforeach()
list(REMOVE_DUPLICATES dll_dirs)
set(letters m n o p)
set(wine_path)
foreach(dir IN LISTS dll_dirs)
  list(POP_FRONT letters letter)
  list(APPEND VASTREL_WINE_DRIVES "${letter}=${dir}")
  list(APPEND wine_path "${letter}:/")
endforeach()
if(VASTREL_WITH_QT)
  # Qt's whole prefix: Qt finds its plugins beside the folder of its DLLs.
  list(APPEND VASTREL_WINE_DRIVES "q=${QT6_INSTALL_PREFIX}")
  list(APPEND wine_path "q:/${QT6_INSTALL_BINS}")
endif()
list(APPEND VASTREL_WINE_DRIVES "s=${PROJECT_SOURCE_DIR}/src")
list(JOIN wine_path ";" wine_path)

# The path a program under Wine knows PATH by (below one of the drives above), with '/' between
# its folders, as Qt takes it; a fatal error for a path outside them.
function(vastrel_wine_path out path)
  foreach(drive IN LISTS VASTREL_WINE_DRIVES)
    string(REGEX MATCH "^(.)=(.*)$" _ "${drive}")
    set(letter ${CMAKE_MATCH_1})
    set(root ${CMAKE_MATCH_2})
    if(path STREQUAL root)
      set(${out} "${letter}:/" PARENT_SCOPE)
      return()
    endif()
    cmake_path(IS_PREFIX root "${path}" NORMALIZE below)
    if(below)
      file(RELATIVE_PATH relative "${root}" "${path}")
      string(TOUPPER ${letter} letter)
      set(${out} "${letter}:/${relative}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${path} is on none of the Wine prefix's drives (VASTREL_WINE_DRIVES)")
endfunction()

# The drives as the lines of a shell script, LETTER FOLDER each.
list(TRANSFORM VASTREL_WINE_DRIVES REPLACE "^(.)=(.*)$" "\\1 \\2" OUTPUT_VARIABLE drive_lines)
list(JOIN drive_lines "\n" drive_lines)

# How every Wine program of the build runs: without Wine's debug output; without the Mono or
# Gecko installer and without desktop menu entries, a bare prefix for the build's programs.
set(VASTREL_WINE_ENV "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d")
list(JOIN VASTREL_WINE_ENV " " wine_env)
list(JOIN VASTREL_TEST_RUN "' '" test_run)

# A prefix of the build's own when none is named, so a test run by hand never makes ~/.wine.
# The prefix's drives are made before Wine first makes the prefix (which would add Z:), and put
# right in a prefix made before: under a lock, so programs started together agree.
set(VASTREL_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
file(CONFIGURE OUTPUT ${VASTREL_WINE_RUN} @ONLY CONTENT [[
#!/bin/sh
# Runs a program of this build under Wine, with the runtime and Qt DLLs it loads on WINEPATH,
# in a prefix whose drives reach only what the build's programs need, on the display of the
# Xvfb fixture while that is up.
: "${WINEPREFIX:=@CMAKE_BINARY_DIR@/wineprefix}"
export WINEPREFIX @wine_env@ WINEPATH='@wine_path@'
# The exFAT volume, while its fixture has it mounted as the prefix's drive E:.
: "${VASTREL_EXFAT_DIR=E:\\}"
export VASTREL_EXFAT_DIR
drives() {
  cat <<'DRIVES'
c ../drive_c
@drive_lines@
DRIVES
}
devices=$WINEPREFIX/dosdevices
listed() { drives | while read -r letter folder; do printf '%s:\n' "$letter"; done; }
# Drives of the prefix that the table no longer names (Wine's own Z: among them); E: is the
# exFAT fixture's, which adds and removes it itself.
unlisted() {
  for link in "$devices"/?:; do
    [ -L "$link" ] || [ -e "$link" ] || continue
    [ "${link##*/}" != e: ] || continue
    listed | grep -qx "${link##*/}" || printf '%s\n' "$link"
  done
}
current() {
  [ -z "$(unlisted)" ] || return 1
  drives | while read -r letter folder; do
    [ "$(readlink "$devices/$letter:")" = "$folder" ] || return 1
  done
}
if ! current; then
  mkdir -p "$devices" "$WINEPREFIX/drive_c"
  (
    flock 9
    unlisted | while read -r link; do rm -f "$link"; done
    drives | while read -r letter folder; do
      [ "$(readlink "$devices/$letter:")" = "$folder" ] || ln -sfn "$folder" "$devices/$letter:"
    done
  ) 9>"$WINEPREFIX/.drives.lock"
fi
exec '@test_run@' wine "$@"
]])
file(CHMOD ${VASTREL_WINE_RUN} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VASTREL_WINE_RUN})
