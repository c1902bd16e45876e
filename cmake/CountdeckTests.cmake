# How the tests are registered with CTest, so that each kind is declared one way.

# A GoogleTest program of the unit tests: the warnings of every target of ours, its tests
# labelled "unit" in CTest, and built by the countdeck_unit_tests target, which is what the
# hardened stage builds and runs (ctest -L unit).
function(countdeck_unit_tests target)
  countdeck_target_defaults(${target})
  include(GoogleTest)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
  add_dependencies(countdeck_unit_tests ${target})
endfunction()

# A Python unittest module of the calling folder as one CTest test, run by the system's Python
# (it has PyGObject). PROGRAM names the countdeck binary the module runs, if it runs one.
#   countdeck_python_test(<name> <module> TIMEOUT <seconds> LABELS <label>... [PROGRAM <path>])
function(countdeck_python_test name module)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "TIMEOUT;PROGRAM" "LABELS")
  add_test(NAME ${name}
           COMMAND /usr/bin/python3 -W ignore::ResourceWarning -m unittest -v ${module}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  # The harness package (tools/harness) is imported as `harness`.
  set(environment "COUNTDECK_E2E_ARTIFACTS=${CMAKE_BINARY_DIR}/e2e-artifacts"
                  "PYTHONDONTWRITEBYTECODE=1" "PYTHONPATH=${PROJECT_SOURCE_DIR}/tools")
  if(arg_PROGRAM)
    list(APPEND environment "COUNTDECK_BINARY=${arg_PROGRAM}")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT} LABELS "${arg_LABELS}"
                                          ENVIRONMENT "${environment}")
endfunction()
