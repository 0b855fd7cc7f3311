# SPDX-License-Identifier: MIT
# The parts of the test environment as CTest fixtures, so that ctest, whichever tests it is asked
# for, sets up what they need first and takes it down after them: the Xvfb display, the
# case-insensitive volumes (exFAT; NTFS natively) and, in the Windows build, the Wine prefix. A
# test names what it needs with vastrel_test_needs(); the set-up and clean-up are the tests
# vastrel_PART_setup and vastrel_PART_cleanup (label environment), which run
# cmake/test_environment.sh and keep what they make below VASTREL_TEST_ENVIRONMENT_DIR. A part
# the machine lacks is a skip outside CI and a failure of the tests that need it under CI=true;
# a set-up that goes wrong fails them. Every test needs the part home, whose clean-up fails when
# the user's own .config or .local/share changed while the tests ran.

# Where the tests find the volumes: folders that exist only while their volume is mounted.
if(CMAKE_CROSSCOMPILING)
  # The exFAT volume is the prefix's drive E: (wine-run names it: a CMake list cannot hold "E:\").
  set(vastrel_environment_parts home xvfb exfat wine)
else()
  list(APPEND VASTREL_TEST_ENV "VASTREL_EXFAT_DIR=${VASTREL_TEST_ENVIRONMENT_DIR}/exfat"
       "VASTREL_NTFS_DIR=${VASTREL_TEST_ENVIRONMENT_DIR}/ntfs"
       "VASTREL_NTFS_NOCASE_DIR=${VASTREL_TEST_ENVIRONMENT_DIR}/ntfs-nocase")
  set(vastrel_environment_parts home xvfb exfat ntfs)
endif()

foreach(part IN LISTS vastrel_environment_parts)
  set(arguments ${part} ${VASTREL_TEST_ENVIRONMENT_DIR})
  if(part STREQUAL "wine")
    list(APPEND arguments ${CMAKE_BINARY_DIR})
  endif()
  add_test(NAME vastrel_${part}_setup COMMAND ${VASTREL_TEST_ENVIRONMENT_SCRIPT} setup ${arguments})
  add_test(NAME vastrel_${part}_cleanup COMMAND ${VASTREL_TEST_ENVIRONMENT_SCRIPT} cleanup ${arguments})
  set_tests_properties(vastrel_${part}_setup PROPERTIES FIXTURES_SETUP vastrel_${part}
    SKIP_RETURN_CODE 77 LABELS environment TIMEOUT 120)
  set_tests_properties(vastrel_${part}_cleanup PROPERTIES FIXTURES_CLEANUP vastrel_${part}
    LABELS environment TIMEOUT 150)
endforeach()
if(CMAKE_CROSSCOMPILING)
  # Wine's first start makes the prefix (minutes on a busy machine); it needs the display, and
  # lets go of the exFAT volume before that is unmounted.
  set_tests_properties(vastrel_wine_setup PROPERTIES TIMEOUT 660)
  set_tests_properties(vastrel_wine_setup vastrel_wine_cleanup PROPERTIES
    FIXTURES_REQUIRED "vastrel_xvfb;vastrel_exfat")
endif()

# The parts (xvfb, exfat, ntfs, wine) the tests named need.
function(vastrel_test_needs)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "TESTS;PARTS")
  list(TRANSFORM arg_PARTS PREPEND vastrel_)
  set_property(TEST ${arg_TESTS} APPEND PROPERTY FIXTURES_REQUIRED ${arg_PARTS})
endfunction()
