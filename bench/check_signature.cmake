# Runs the search signature and compares its value with the committed one; prints both
# when they differ.
#   cmake -DSIGNATURE=PROGRAM -DEXPECTED=FILE -P check_signature.cmake
execute_process(COMMAND ${SIGNATURE} OUTPUT_VARIABLE output RESULT_VARIABLE result)
# The program's lines as printed; a fatal error's text would be reflowed.
if(NOT result EQUAL 0)
  message("${output}")
  message(FATAL_ERROR "search_signature ended with ${result}")
endif()
string(REGEX MATCH "(^|\n)signature ([0-9a-f]+)\n" line "${output}")
if(NOT line)
  message("${output}")
  message(FATAL_ERROR "search_signature printed no signature line")
endif()
set(actual ${CMAKE_MATCH_2})

# The value is the file's one line that is not a comment.
file(STRINGS ${EXPECTED} values REGEX "^[^#]")
list(LENGTH values count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${EXPECTED} must hold exactly one value line, not ${count}")
endif()
string(STRIP "${values}" expected)

if(NOT actual STREQUAL expected)
  message("${output}")
  message(FATAL_ERROR "search signature changed\n"
    "  expected ${expected} (${EXPECTED})\n"
    "  actual   ${actual}\n"
    "If the change in behaviour is meant, put the new value into the file in the same "
    "commit and say why.")
endif()
message(STATUS "search signature ${actual} as expected")
