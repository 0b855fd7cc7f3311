# SPDX-License-Identifier: MIT
# Makes a folder holding "readme" and "README", which only the build machine's case-sensitive
# file system can hold side by side. Run with -DDIR=<folder>.
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
file(WRITE "${DIR}/readme" "lower")
file(WRITE "${DIR}/README" "upper")
file(GLOB made RELATIVE "${DIR}" "${DIR}/*")
list(LENGTH made count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "${DIR} ignores case: it holds ${made}")
endif()
