# vork_discover_test_suites(<target> [TIMEOUT_PER_TEST seconds] [TIMEOUT_LIMIT seconds]
#                           [SEPARATE suite...]): registers the GoogleTest program's tests with CTest one
# suite to a process, as found in the built program (after each build of it, as gtest_discover_tests
# does). A test of a suite shares the process with the suite's other tests; the CTest name is "<suite>.*".
# Every sanitized process start costs a noticeable part of a second (the runtime maps its shadow, registers
# the program's globals and every test, and the leak check at exit scans them), which a process per test
# paid some 2,600 times. The suites named after SEPARATE ("*": every suite) keep a process per test, named
# "<suite>.<test>".
set(VORK_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VorkTestSuitesAdd.cmake)

function(vork_discover_test_suites target)
  cmake_parse_arguments(ARG "" "TIMEOUT_PER_TEST;TIMEOUT_LIMIT" "SEPARATE" ${ARGN})
  string(REPLACE ";" "|" separate "${ARG_SEPARATE}")
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${tests_file}
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D OUTPUT=${tests_file}
            -D TIMEOUT_PER_TEST=${ARG_TIMEOUT_PER_TEST} -D TIMEOUT_LIMIT=${ARG_TIMEOUT_LIMIT}
            -D SEPARATE=${separate}
            -P ${VORK_TEST_SUITES_SCRIPT}
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS \"${tests_file}\")\n  include(\"${tests_file}\")\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
