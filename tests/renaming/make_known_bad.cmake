# SPDX-License-Identifier: MIT
# Makes a known-bad copy of one source of the mover or its layers: -DSOURCE=<file> -DEDITS=<the
# fault's file, calling known_bad_edit(FROM TO) for each change> -DOUTPUT=<copy>. Each FROM must
# occur exactly once in SOURCE: a change of the sound code that takes the fault's place away
# fails the build by name, instead of quietly testing the sound code.
file(READ "${SOURCE}" text)

function(known_bad_edit)
  # ARGV0 and ARGV1 keep the code's semicolons, which a list of arguments would split on.
  string(FIND "${text}" "${ARGV0}" first)
  string(FIND "${text}" "${ARGV0}" last REVERSE)
  if(first EQUAL -1)
    message(FATAL_ERROR "${EDITS}: ${SOURCE} no longer holds\n${ARGV0}\nPut the fault back where the code now is.")
  endif()
  if(NOT first EQUAL last)
    message(FATAL_ERROR "${EDITS}: ${SOURCE} holds more than one\n${ARGV0}")
  endif()
  string(REPLACE "${ARGV0}" "${ARGV1}" text "${text}")
  set(text "${text}" PARENT_SCOPE)
endfunction()

include("${EDITS}")
file(WRITE "${OUTPUT}.new" "// Known-bad copy of ${SOURCE}, made from ${EDITS}: never part of the program.\n${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
