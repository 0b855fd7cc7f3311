# SPDX-License-Identifier: MIT
# Each .ts file is what lupdate makes of the sources as they are (nothing missing, nothing left
# over) and every text in it has its translation.
#   cmake -DLUPDATE=... -DSOURCES=LIST_FILE "-DOPTIONS=..." "-DTS_FILES=..." -DWORK=DIR -P this
file(REMOVE_RECURSE ${WORK})
foreach(ts IN LISTS TS_FILES)
  get_filename_component(name ${ts} NAME)
  set(copy ${WORK}/${name})
  configure_file(${ts} ${copy} COPYONLY)
  execute_process(COMMAND ${LUPDATE} ${OPTIONS} @${SOURCES} -ts ${copy}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${name}: ${out}")
  endif()
  file(READ ${ts} before)
  file(READ ${copy} after)
  if(NOT before STREQUAL after)
    execute_process(COMMAND diff -u ${ts} ${copy})
    message(FATAL_ERROR "${name} is not current (cmake --build BUILD --target update_translations "
                        "brings it up to date; then translate what is new)")
  endif()
  string(REGEX MATCHALL "<translation type=\"(unfinished|vanished|obsolete)\"" open "${after}")
  string(REGEX MATCHALL "<translation></translation>" empty "${after}")
  list(LENGTH open open_count)
  list(LENGTH empty empty_count)
  if(open_count OR empty_count)
    message(FATAL_ERROR "${name}: ${open_count} unfinished and ${empty_count} empty translations")
  endif()
  message(STATUS "${name}: current and complete")
endforeach()
