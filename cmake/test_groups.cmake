# Writes one ctest case per test suite and engine of the test program, run
# by CMake after the program is linked. A case runs its tests in one
# process, so the process start and the migrated schema are paid once per
# group rather than once per test.
#
#   cmake -D TEST_PROGRAM=... -D RESULTS=... -D OUTPUT=... -P test_groups.cmake
cmake_policy(VERSION 3.16)

execute_process(COMMAND "${TEST_PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_PROGRAM} --gtest_list_tests failed (${status}): ${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(groups "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "  #.*" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  (.+)$")
    set(test "${CMAKE_MATCH_1}")
    # Engines/TopUpTest + TenthsAddUpExactly/postgresql: group TopUpTest/postgresql
    string(REGEX REPLACE "^.*/" "" name "${suite}")
    set(filter "${suite}.*")
    if(test MATCHES "/(sqlite|postgresql)$")
      set(name "${name}/${CMAKE_MATCH_1}")
      set(filter "${suite}.*/${CMAKE_MATCH_1}")
    endif()
    if(NOT name IN_LIST groups)
      list(APPEND groups "${name}")
    endif()
    if(NOT filter IN_LIST "filters_of_${name}")  # one name can come with two prefixes
      list(APPEND "filters_of_${name}" "${filter}")
    endif()
  endif()
endforeach()

set(script "")
foreach(name IN LISTS groups)
  string(REPLACE "/" "." result "${name}")
  list(JOIN "filters_of_${name}" ":" filter)
  string(APPEND script
    "add_test(\"${name}\" \"${TEST_PROGRAM}\" \"--gtest_filter=${filter}\" "
    "\"--gtest_output=xml:${RESULTS}/${result}.xml\")\n"
    "set_tests_properties(\"${name}\" PROPERTIES TIMEOUT 300)\n")
endforeach()
file(WRITE "${OUTPUT}" "${script}")
