# SPDX-License-Identifier: MIT
# What every test runs with, included from the top-level CMakeLists.txt when the tests are built:
# a home of its own, one locale and look, the sanitizers' options, the test environment's
# fixtures, the skip texts and the time-limit scale the test folders read.

# Every test runs with a home and XDG folders of its own inside the build, under ./dev test and
# by hand alike, so nothing a test or a program it starts writes reaches the user's home. Qt
# takes a runtime folder only when no one else may enter it.
set(vastrel_test_home ${CMAKE_BINARY_DIR}/test-home)
file(MAKE_DIRECTORY ${vastrel_test_home}/runtime)
file(CHMOD ${vastrel_test_home}/runtime
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(VASTREL_TEST_ENV "HOME=${vastrel_test_home}" "XDG_CONFIG_HOME=${vastrel_test_home}/config"
    "XDG_DATA_HOME=${vastrel_test_home}/data" "XDG_CACHE_HOME=${vastrel_test_home}/cache"
    "XDG_RUNTIME_DIR=${vastrel_test_home}/runtime")
# The same commit gives the same result on any machine, whatever desktop it has: one locale,
# the fonts the tests are written for, the toolkit's own look rather than the desktop's theme,
# no session bus (so no accessibility bus or portal either), and no desktop's scaling.
set(VASTREL_TEST_HOME ${vastrel_test_home})
configure_file(tests/support/fonts.conf.in ${vastrel_test_home}/fonts.conf @ONLY)
list(APPEND VASTREL_TEST_ENV "LANG=C.UTF-8" "LC_ALL=" "LANGUAGE="
     "FONTCONFIG_FILE=${vastrel_test_home}/fonts.conf"
     "QT_QPA_PLATFORMTHEME=generic" "QT_STYLE_OVERRIDE=" "XDG_CURRENT_DESKTOP="
     "DESKTOP_SESSION=" "GTK_THEME=" "NO_AT_BRIDGE=1"
     "DBUS_SESSION_BUS_ADDRESS=unix:path=${vastrel_test_home}/runtime/no-bus"
     "QT_SCALE_FACTOR=" "QT_SCREEN_SCALE_FACTORS=" "QT_FONT_DPI=")
if(VASTREL_SANITIZE)
  # Every finding ends its test program with a failure: UBSan does not recover, ASan and LSan
  # exit non-zero. Leak reports leave out only what the toolkit and the system libraries below
  # it allocate themselves (tests/lsan.supp): each allocation keeps two frames, the allocator
  # and its caller, so a suppression names the library that allocated, whatever ran below it. A
  # leak of ours in a handler is still reported, though Qt's event loop is under every handler.
  # (Reports of other errors keep their full stacks; only where a block was allocated or freed
  # is cut to its caller.)
  list(APPEND VASTREL_TEST_ENV
       "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_init_order=1:malloc_context_size=2"
       "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
       "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
# Xvfb, the volumes and the Wine prefix as fixtures, and where the tests find them.
include(cmake/test_environment.cmake)
# Qt programs run on the offscreen platform.
set(VASTREL_QT_TEST_ENV "QT_QPA_PLATFORM=offscreen" ${VASTREL_TEST_ENV})
if(WIN32 AND CMAKE_CROSSCOMPILING)
  # Under Wine the offscreen platform takes every font in one folder, without fontconfig's
  # rules: DejaVu Sans alone there, the font the Linux tests get for the toolkit's default.
  file(GLOB dejavu_sans /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
       /usr/share/fonts/truetype/dejavu/DejaVuSans-*.ttf)
  file(COPY ${dejavu_sans} DESTINATION ${vastrel_test_home}/fonts)
  # QtTest writes to the debugger's log where the process has no console window, as under
  # Wine; this sends it to the standard output, which CTest shows.
  vastrel_wine_path(wine_fonts ${vastrel_test_home}/fonts)
  list(APPEND VASTREL_QT_TEST_ENV "QT_QPA_FONTDIR=${wine_fonts}"
       "QT_FORCE_STDERR_LOGGING=1")
  # Wine hands a Windows program none of the build machine's QT_ variables (they are meant for
  # its Linux Qt): WINEQT_NAME reaches the program as QT_NAME.
  list(TRANSFORM VASTREL_QT_TEST_ENV REPLACE "^QT_" "WINEQT_")
endif()
# What a test prints when a part of the test environment it needs is missing (no X server, no
# mounted volume, no Wine prefix): CTest then reports it as skipped, never as passed. A QtTest
# program counts as skipped only when none of its cases failed; a GoogleTest entry holds one
# case, or only cases that need that part (vastrel_add_gtest).
set(VASTREL_SKIP_GTEST "no test environment:")
set(VASTREL_SKIP_QTEST "no test environment:.*Totals: [0-9]+ passed, 0 failed")
# The time limits in the test folders are for the native build; the sanitizers and Wine make
# the same work slower.
if(VASTREL_SANITIZE)
  set(VASTREL_TEST_TIMEOUT_SCALE 3)
elseif(CMAKE_CROSSCOMPILING)
  set(VASTREL_TEST_TIMEOUT_SCALE 2)
else()
  set(VASTREL_TEST_TIMEOUT_SCALE 1)
endif()
