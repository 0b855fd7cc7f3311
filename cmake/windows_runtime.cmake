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

set(dll_dirs)
foreach(dll IN LISTS VASTREL_MINGW_RUNTIME_DLLS)
  cmake_path(GET dll PARENT_PATH dir)
  list(APPEND dll_dirs ${dir})
endforeach()
if(VASTREL_WITH_QT)
  list(APPEND dll_dirs ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
endif()
list(REMOVE_DUPLICATES dll_dirs)
list(TRANSFORM dll_dirs PREPEND "Z:")
list(JOIN dll_dirs ";" wine_path)

# A prefix of the build's own when none is named, so a test run by hand never makes ~/.wine.
set(VASTREL_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
file(CONFIGURE OUTPUT ${VASTREL_WINE_RUN} @ONLY CONTENT [[
#!/bin/sh
# Runs a program of this build under Wine, with the runtime and Qt DLLs it loads on WINEPATH.
: "${WINEPREFIX:=@CMAKE_BINARY_DIR@/wineprefix}"
export WINEPREFIX WINEDEBUG=-all WINEPATH='@wine_path@'
exec wine "$@"
]])
file(CHMOD ${VASTREL_WINE_RUN} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VASTREL_WINE_RUN})
