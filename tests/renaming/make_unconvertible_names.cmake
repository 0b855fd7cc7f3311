# SPDX-License-Identifier: MIT
# Makes a folder of Unix names that are not UTF-8 (one without a letter), which Wine shows with
# U+FFFD in place of each byte that does not convert, beside a name that holds U+FFFD itself and
# a plain one. Run with
# -DDIR=<folder>.
file(REMOVE_RECURSE "${DIR}")
string(ASCII 255 byte)                # a byte no UTF-8 text holds
string(ASCII 237 160 128 surrogate)   # an unpaired surrogate, as some systems write one
string(ASCII 239 191 189 replacement) # U+FFFD, a character like any other
file(WRITE "${DIR}/photo${byte}.jpg" "byte")
file(WRITE "${DIR}/1999${byte}.123" "no letter")
file(WRITE "${DIR}/note${surrogate}.txt" "surrogate")
file(WRITE "${DIR}/kept${replacement}.txt" "replacement")
file(WRITE "${DIR}/plain.txt" "plain")
file(GLOB made RELATIVE "${DIR}" "${DIR}/*")
list(LENGTH made count)
if(NOT count EQUAL 5)
  message(FATAL_ERROR "${DIR} does not hold these names as bytes: it holds ${made}")
endif()
