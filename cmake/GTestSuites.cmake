# Registers a GoogleTest binary with CTest as one test per test suite.
#
# Each process start of a sanitizer build costs a few tenths of a second, and
# the level-starting scenarios of a suite share their start inside one
# process, so a suite is the unit CTest runs. The suites are listed just
# before the tests run (as gtest_discover_tests does in PRE_TEST mode), from
# the binary's own --gtest_list_tests, so new tests need no configure step.
#
#   vadrel_discover_suites(<target> FOLDER <name> [PROPERTIES <prop> <value> ...])
#
# A suite's CTest name is <name>/<Suite>; a failing run prints the binary's
# whole output, which names the failing tests.

set(_VADREL_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuitesAdd.cmake)

function(vadrel_discover_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 _suites "" "FOLDER" "PROPERTIES")
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  set(tests_file "${base}_tests.cmake")
  # Each property name and value goes through as an argument of its own.
  set(properties "")
  foreach(item IN LISTS _suites_PROPERTIES)
    string(APPEND properties " [==[${item}]==]")
  endforeach()
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  if(NOT EXISTS \"${tests_file}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    include(\"${_VADREL_SUITES_SCRIPT}\")\n"
    "    vadrel_list_suites(\n"
    "      EXECUTABLE [==[$<TARGET_FILE:${target}>]==]\n"
    "      WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n"
    "      FOLDER [==[${_suites_FOLDER}]==]\n"
    "      PROPERTIES${properties}\n"
    "      TESTS_FILE [==[${tests_file}]==])\n"
    "  endif()\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${_suites_FOLDER}/NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
