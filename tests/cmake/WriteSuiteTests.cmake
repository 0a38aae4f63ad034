# Run by cm_add_suite_tests after a link: lists the program's suites and writes one add_test each.
execute_process(COMMAND ${TEST_PROGRAM} --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_PROGRAM} --gtest_list_tests failed: ${status}")
endif()

string(REPLACE "|" ";" environment "${TEST_ENVIRONMENT}")
set(content "")
# Suite lines start in column 0 and end their name with "." (typed suites add a comment).
string(REGEX MATCHALL "(^|\n)[^ \n#][^ \n]*\\." suites "${listing}")
foreach(suite IN LISTS suites)
  string(STRIP "${suite}" suite)
  string(REGEX REPLACE "\\.$" "" suite "${suite}")
  set(name "${TEST_PREFIX}.${suite}")
  # Suites run in parallel processes: each gets a settings folder of its own, so no two share a
  # settings file and one suite's counters never show up in another's.
  set(suite_environment "")
  foreach(entry IN LISTS environment)
    if(entry MATCHES "^XDG_CONFIG_HOME=")
      string(APPEND entry "/${name}")
    endif()
    list(APPEND suite_environment "${entry}")
  endforeach()
  string(APPEND content
    "add_test([==[${name}]==] [==[${TEST_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES LABELS ${TEST_LABEL} ENVIRONMENT \"${suite_environment}\")\n")
endforeach()
file(WRITE "${OUTPUT}" "${content}")
