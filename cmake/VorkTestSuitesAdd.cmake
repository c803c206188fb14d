# Run after a GoogleTest program is built (cmake/VorkTestSuites.cmake): lists its tests and writes OUTPUT,
# which adds one CTest test per suite. -D PROGRAM=<path> -D OUTPUT=<file> -D TIMEOUT_PER_TEST=<s>
# -D TIMEOUT_LIMIT=<s>: a suite's time limit is the per-test limit times its tests, at most the limit.
execute_process(COMMAND ${PROGRAM} --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "Could not list the tests of ${PROGRAM} (status ${status}):\n${listing}")
endif()

# The listing: "Suite." on a line of its own (a parameterised suite "Prefix/Suite.", a typed one followed by
# "  # TypeParam = ..."), then its tests indented by two spaces. List separators would split it wrongly.
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][^ .]*)\\.( *#.*)?$")
    set(suite ${CMAKE_MATCH_1})
    list(APPEND suites ${suite})
    set(count_${suite} 0)
  elseif(suite AND line MATCHES "^  [^ ]")
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${PROGRAM} lists no tests:\n${listing}")
endif()

set(script "")
foreach(suite IN LISTS suites)
  set(count ${count_${suite}})
  math(EXPR timeout "${TIMEOUT_PER_TEST} * ${count}")
  if(timeout GREATER TIMEOUT_LIMIT)
    set(timeout ${TIMEOUT_LIMIT})
  endif()
  # GoogleTest leaves a suite's DISABLED_ tests out of the filter's run, as the process per test left them.
  string(APPEND script
    "add_test([==[${suite}.*]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}.*]==] PROPERTIES TIMEOUT ${timeout} COST ${count})\n")
endforeach()
file(WRITE ${OUTPUT} "${script}")
