# Warnings, warnings as errors in our own checking builds, and the optional sanitizers, for every
# target of ours (never for the libraries we link).
option(COUNTDECK_SANITIZE "Build our targets with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# Off by default: a person building countdeck with another compiler or optimisation level sees a
# new warning as a warning, not as a build that fails. scripts/test and the hardened stage turn it on.
option(COUNTDECK_WERROR "Treat compiler warnings as errors (the project's checking builds)" OFF)

function(countdeck_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(COUNTDECK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(COUNTDECK_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
