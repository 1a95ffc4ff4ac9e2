# Our own targets build warning-free; third-party code (the VST 3 SDK, JUCE) does not use this.
add_library(tarnwick_warnings INTERFACE)
target_compile_options(tarnwick_warnings INTERFACE
  -Wall -Wextra -Werror -Wimplicit-fallthrough)

function(tarnwick_own_target target)
  target_link_libraries(${target} PRIVATE tarnwick_warnings)
endfunction()
