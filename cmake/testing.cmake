# SPDX-License-Identifier: GPL-3.0-or-later
# How a test is registered with ctest. A GoogleTest program's tests are found by
# gtest_discover_tests, one ctest test per TEST, through vinkerpo_gtest; every other test goes
# through vinkerpo_test. Every test has a time limit, so that a fault that loops fails its test
# instead of holding up the whole run.

# The time limit of a test that names none, in seconds.
set(vinkerpo_test_timeout 120)

# vinkerpo_test(NAME name COMMAND command... [TIMEOUT seconds] [LABELS label...]
#               [ENVIRONMENT var=value...] [WORKING_DIRECTORY dir] [SKIP_RETURN_CODE code])
# TIMEOUT defaults to vinkerpo_test_timeout. Every test runs with QTEST_DISABLE_STACK_DUMP=1: a QtTest program
# that crashes then ends at once and fails. QtTest's own crash handler would fork a debugger from
# inside the signal handler, and after a crash inside malloc (a corrupted heap) that fork waits
# for malloc's lock for ever, and so does the handler of the SIGTERM that should end it.
function(vinkerpo_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TIMEOUT;WORKING_DIRECTORY;SKIP_RETURN_CODE"
                          "COMMAND;LABELS;ENVIRONMENT")
    if(arg_UNPARSED_ARGUMENTS OR NOT arg_NAME OR NOT arg_COMMAND)
        message(FATAL_ERROR "vinkerpo_test: NAME and COMMAND, then options: ${ARGN}")
    endif()
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT ${vinkerpo_test_timeout})
    endif()
    set(where "")
    if(arg_WORKING_DIRECTORY)
        set(where WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
    endif()
    add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND} ${where})
    set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT})
    list(PREPEND arg_ENVIRONMENT QTEST_DISABLE_STACK_DUMP=1)
    foreach(property LABELS ENVIRONMENT SKIP_RETURN_CODE)
        if(DEFINED arg_${property})
            set_tests_properties(${arg_NAME} PROPERTIES ${property} "${arg_${property}}")
        endif()
    endforeach()
endfunction()

# vinkerpo_script_test(NAME name SCRIPT file SECONDS seconds [LABELS label...]
#                      [ENVIRONMENT var=value...])
# A script that runs the real program on a private display server (Xvfb, or weston for Wayland):
# it gets the program's path, is ended after SECONDS, and skips (exit 77) where there is no server
# to start. The program is sent to the X server unless the script or ENVIRONMENT says otherwise.
function(vinkerpo_script_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;SCRIPT;SECONDS" "LABELS;ENVIRONMENT")
    math(EXPR ctest_seconds "${arg_SECONDS} + 10")
    vinkerpo_test(NAME ${arg_NAME}
                  COMMAND timeout -k 5 ${arg_SECONDS} bash ${arg_SCRIPT} $<TARGET_FILE:vinkerpo>
                  TIMEOUT ${ctest_seconds}
                  LABELS ${arg_LABELS}
                  ENVIRONMENT QT_QPA_PLATFORM=xcb ${arg_ENVIRONMENT}
                  SKIP_RETURN_CODE 77)
endfunction()

# vinkerpo_gtest(target)
# The tests of a GoogleTest program, one ctest test per TEST, each with the time limit of any
# other test. Listing the tests runs the program once after it is built, given a minute rather
# than CMake's five seconds, as a sanitizer build on a busy machine may start slowly.
function(vinkerpo_gtest target)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT ${vinkerpo_test_timeout})
endfunction()
