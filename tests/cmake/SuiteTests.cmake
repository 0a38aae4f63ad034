# One CTest test per GoogleTest suite of a test program. A process per suite keeps the suites
# apart and spares the start of a process per test, which is most of a sanitizer run's cost.
#
# The suites are listed after each link (the program asks GoogleTest), into a file CTest reads.
set(CM_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WriteSuiteTests.cmake)

function(cm_add_suite_tests target label)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  # "|" joins the environment: a list would split into separate arguments on the way.
  string(JOIN "|" environment ${ARGN})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D "TEST_PROGRAM=$<TARGET_FILE:${target}>" -D "TEST_PREFIX=${target}"
            -D "TEST_LABEL=${label}" -D "TEST_ENVIRONMENT=${environment}" -D "OUTPUT=${generated}"
            -P ${CM_SUITE_TESTS_SCRIPT}
    BYPRODUCTS ${generated}
    VERBATIM)
  file(WRITE ${include_file}
"if(EXISTS \"${generated}\")
  include(\"${generated}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
