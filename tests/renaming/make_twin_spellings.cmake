# SPDX-License-Identifier: MIT
# Makes folders holding names that differ in case only, which only the build machine's
# case-sensitive file system can hold side by side. Run with -DDIR=<folder>: DIR/pair holds
# "readme" and "README", DIR/photos 50 such pairs of photos beside 50 photos of one spelling.
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}/pair" "${DIR}/photos")
file(WRITE "${DIR}/pair/readme" "lower")
file(WRITE "${DIR}/pair/README" "upper")
foreach(i RANGE 10 59)
  file(WRITE "${DIR}/photos/img_00${i}.jpg" "lower${i}")
  file(WRITE "${DIR}/photos/IMG_00${i}.JPG" "upper${i}")
  file(WRITE "${DIR}/photos/pic_00${i}.jpg" "single${i}")
endforeach()
file(GLOB made RELATIVE "${DIR}/pair" "${DIR}/pair/*")
list(LENGTH made count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "${DIR} ignores case: it holds ${made}")
endif()
