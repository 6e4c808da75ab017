# Run by CTest before the tests (see GTestSuites.cmake): lists a GoogleTest
# binary's suites and writes one add_test per suite into TESTS_FILE.

# A run in which every selected test skipped itself counts as skipped. The
# pattern is anchored at the end of the output, after the list of skipped
# tests, so a run with a failure (whose list follows) never matches.
set(_VADREL_ALL_SKIPPED
    "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]+\n)+$")

function(vadrel_list_suites)
  cmake_parse_arguments(PARSE_ARGV 0 "" "" "EXECUTABLE;WORKING_DIR;FOLDER;TESTS_FILE" "PROPERTIES")
  execute_process(
    COMMAND "${_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${_WORKING_DIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "listing the tests of ${_EXECUTABLE} failed (${result}):\n${listing}\n${errors}")
  endif()

  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "")
  foreach(line IN LISTS lines)
    # Suite lines start in the first column and end in a dot, perhaps
    # followed by the type of a typed suite; test lines are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      set(name "${_FOLDER}/${suite}")
      string(APPEND script
        "add_test([==[${name}]==] [==[${_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${_WORKING_DIR}]==]"
        " SKIP_REGULAR_EXPRESSION [==[${_VADREL_ALL_SKIPPED}]==]")
      set(key TRUE)
      foreach(item IN LISTS _PROPERTIES)
        if(key)
          string(APPEND script " ${item}")
          set(key FALSE)
        else()
          string(APPEND script " [==[${item}]==]")
          set(key TRUE)
        endif()
      endforeach()
      string(APPEND script ")\n")
    endif()
  endforeach()
  file(WRITE "${_TESTS_FILE}" "${script}")
endfunction()
