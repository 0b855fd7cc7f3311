# SPDX-License-Identifier: MIT
# The Windows lane's toolchain: the mingw-w64 cross build of mingw-w64-x86_64.cmake against Qt
# for Windows, which ./dev windows-qt builds once per machine into /var/cache/vastrel
# (VASTREL_QT_WINDOWS_CACHE). VASTREL_QT_WINDOWS names the Qt to use, as a cache variable or in
# the environment (./dev sets it); without one, the one built last in the cache folder.
if(NOT VASTREL_QT_WINDOWS)
  if(DEFINED ENV{VASTREL_QT_WINDOWS})
    set(VASTREL_QT_WINDOWS $ENV{VASTREL_QT_WINDOWS})
  else()
    set(cache /var/cache/vastrel)
    if(DEFINED ENV{VASTREL_QT_WINDOWS_CACHE})
      set(cache $ENV{VASTREL_QT_WINDOWS_CACHE})
    endif()
    # A folder there holds a finished Qt once it holds vastrel-qt-build.txt.
    file(GLOB builds ${cache}/qt-windows-*/vastrel-qt-build.txt)
    set(newest 0)
    foreach(build IN LISTS builds)
      file(TIMESTAMP ${build} stamp "%s")
      if(stamp GREATER newest)
        set(newest ${stamp})
        cmake_path(GET build PARENT_PATH VASTREL_QT_WINDOWS)
      endif()
    endforeach()
    if(NOT VASTREL_QT_WINDOWS)
      message(FATAL_ERROR "No Qt for Windows in ${cache}: ./dev windows-qt builds it, or set "
                          "VASTREL_QT_WINDOWS to one")
    endif()
  endif()
  set(VASTREL_QT_WINDOWS ${VASTREL_QT_WINDOWS} CACHE PATH "Qt for Windows (its prefix)")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VASTREL_QT_WINDOWS)

set(QT_CHAINLOAD_TOOLCHAIN_FILE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
include(${VASTREL_QT_WINDOWS}/lib/cmake/Qt6/qt.toolchain.cmake)
