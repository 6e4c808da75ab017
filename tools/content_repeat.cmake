# Runs the content generator into a fresh folder and compares every file it
# writes with the build's game folder: two runs must give the same bytes.
#   cmake -DGENERATOR=... -DGAME_DIR=... -DOUT_DIR=... -P content_repeat.cmake
file(REMOVE_RECURSE ${OUT_DIR})
execute_process(COMMAND ${GENERATOR} ${OUT_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the generator failed (${rc})")
endif()
file(GLOB_RECURSE written RELATIVE ${OUT_DIR} ${OUT_DIR}/*)
list(LENGTH written count)
if(count EQUAL 0)
  message(FATAL_ERROR "the generator wrote nothing")
endif()
execute_process(COMMAND diff -rq ${OUT_DIR} ${GAME_DIR} OUTPUT_VARIABLE differences)
# The game folder also holds the programs and the build's stamp.
string(REGEX REPLACE "Only in ${GAME_DIR}[^\n]*\n" "" differences "${differences}")
if(NOT differences STREQUAL "")
  message(FATAL_ERROR "a second run wrote different content:\n${differences}")
endif()
file(REMOVE_RECURSE ${OUT_DIR})
message(STATUS "${count} files, identical in both runs")
