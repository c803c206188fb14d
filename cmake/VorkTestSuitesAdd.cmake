# Run after a GoogleTest program is built (cmake/VorkTestSuites.cmake): lists its tests and writes OUTPUT,
# which adds one CTest test per suite, or per test for the suites SEPARATE names ("*": every suite).
# -D PROGRAM=<path> -D OUTPUT=<file> -D TIMEOUT_PER_TEST=<s> -D TIMEOUT_LIMIT=<s>
# -D SEPARATE=<suite>|<suite>...: a suite's time limit is the per-test limit times its tests, at most the
# limit.
# No entry sets COST: CTest orders the entries by the times it recorded (scripts/test seeds them from
# tests/ctest-costs.txt) only where the property is unset, and a suite's count of tests says little of its
# time.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${PROGRAM} --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "Could not list the tests of ${PROGRAM} (status ${status}):\n${listing}")
endif()
string(REPLACE "|" ";" separate "${SEPARATE}")

# The listing: "Suite." on a line of its own (a parameterised suite "Prefix/Suite.", a typed one followed by
# "  # TypeParam = ..."), then its tests indented by two spaces (a parameterised one followed by
# "  # GetParam() = ..."). List separators would split it wrongly.
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][^ .]*)\\.( *#.*)?$")
    set(suite ${CMAKE_MATCH_1})
    list(APPEND suites ${suite})
    set(tests_${suite})
  elseif(suite AND line MATCHES "^  ([^ ]+)")
    list(APPEND tests_${suite} ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${PROGRAM} lists no tests:\n${listing}")
endif()

# An entry is reported skipped when GoogleTest's summary at the end of its output says that none of its tests
# passed, some were skipped and none failed, and nothing follows the summary but GoogleTest's count of
# disabled tests. CTest takes a match over the process's status, so a looser pattern (any "[  SKIPPED ]")
# would report as skipped an entry where another test failed, or the leak check at exit did. An entry where
# some tests passed and some were skipped stays passed: its output, kept whole in CTest's log
# (Testing/Temporary/LastTest.log), ends with GoogleTest's list of the skipped ones.
set(skipped_only "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*(\n  YOU HAVE [0-9]+ DISABLED TESTS?\n\n)?$")

set(script "")
foreach(suite IN LISTS suites)
  # GoogleTest leaves DISABLED_ tests out of a filter's run (they are run by hand): a suite of only such
  # tests gets no process.
  list(FILTER tests_${suite} EXCLUDE REGEX "^DISABLED_")
  list(LENGTH tests_${suite} count)
  if(count EQUAL 0)
    continue()
  elseif(suite IN_LIST separate OR SEPARATE STREQUAL "*")
    foreach(test IN LISTS tests_${suite})
      string(APPEND script
        "add_test([==[${suite}.${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.${test}]==])\n"
        "set_tests_properties([==[${suite}.${test}]==] PROPERTIES TIMEOUT ${TIMEOUT_PER_TEST}\n"
        "  SKIP_REGULAR_EXPRESSION [==[${skipped_only}]==])\n")
    endforeach()
  else()
    math(EXPR timeout "${TIMEOUT_PER_TEST} * ${count}")
    if(timeout GREATER TIMEOUT_LIMIT)
      set(timeout ${TIMEOUT_LIMIT})
    endif()
    string(APPEND script
      "add_test([==[${suite}.*]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}.*]==] PROPERTIES TIMEOUT ${timeout}\n"
      "  SKIP_REGULAR_EXPRESSION [==[${skipped_only}]==])\n")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${script}")
