# Run as a script after a test program links: lists the program's GoogleTest cases and writes the CTest
# registrations for them, one CTest test per test suite (one process runs the suite's cases), or one per case
# for the programs that need a fresh process for each (zorva_test ISOLATED).
#
#   cmake -D PROGRAM=<name> -D EXECUTABLE=<path> -D OUTPUT=<file> -D MODE=suite|case
#         -D WORKING_DIRECTORY=<dir> -D ENVIRONMENT=<list> -P ZorvaTestList.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing_error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${result}):\n${listing}${listing_error}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(cases "")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.[ ]*$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "^DISABLED_")
      list(APPEND suites "${suite}")
    endif()
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
    set(name "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "^DISABLED_" AND NOT name MATCHES "^DISABLED_")
      list(APPEND cases "${suite}.${name}")
    endif()
  endif()
endforeach()

set(content "# Written by ZorvaTestList.cmake from ${PROGRAM}'s test list.\n")
if(MODE STREQUAL "case")
  foreach(case IN LISTS cases)
    string(APPEND content
      "add_test([==[${PROGRAM}.${case}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${case}]==])\n"
      "set_tests_properties([==[${PROGRAM}.${case}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
      " ENVIRONMENT [==[${ENVIRONMENT}]==] SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
  endforeach()
else()
  foreach(suite IN LISTS suites)
    string(APPEND content
      "add_test([==[${PROGRAM}.${suite}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${PROGRAM}.${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
      " ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
  endforeach()
endif()
file(WRITE "${OUTPUT}" "${content}")
