# Warnings as errors and the optional sanitizers, for every target of ours (never for the
# libraries we link).
option(COUNTDECK_SANITIZE "Build our targets with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

function(countdeck_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  if(COUNTDECK_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A GoogleTest program of the unit tests: warnings as errors like every target of ours, its tests
# labelled "unit" in CTest, and built by the countdeck_unit_tests target, which is what the
# hardened stage builds and runs (ctest -L unit).
function(countdeck_unit_tests target)
  countdeck_target_defaults(${target})
  include(GoogleTest)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
  add_dependencies(countdeck_unit_tests ${target})
endfunction()
