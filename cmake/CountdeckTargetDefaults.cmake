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
