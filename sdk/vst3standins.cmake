# Pieces of the VST 3 SDK that Debian does not ship, written here at the SDK's own paths:
#   vst3_standins      static library: SingleComponentEffect, CPluginFactory and gPluginFactory
#   vst3_module_entry  object library: the exported ModuleEntry/ModuleExit of a Linux VST 3
#                      module; link it into the plug-in's MODULE target so the exports stay
#   vst3_module_path   static library: the module's file and bundle folder, for the entries
# and tarnwick_vst3_bundle(), which lays a MODULE target out as a VST 3 bundle.

add_library(vst3_standins STATIC
  ${CMAKE_CURRENT_LIST_DIR}/public.sdk/source/vst/vstsinglecomponenteffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/public.sdk/source/main/pluginfactory.cpp)
target_link_libraries(vst3_standins PUBLIC vst3sdk)
tarnwick_own_target(vst3_standins)

# Where the module lives (its file, its bundle folder), for both module entries.
add_library(vst3_module_path STATIC
  ${CMAKE_CURRENT_LIST_DIR}/public.sdk/source/main/linuxmodulepath.cpp)
target_link_libraries(vst3_module_path PUBLIC vst3sdk ${CMAKE_DL_LIBS})
tarnwick_own_target(vst3_module_path)

add_library(vst3_module_entry OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/public.sdk/source/main/linuxmain.cpp)
target_link_libraries(vst3_module_entry PUBLIC vst3sdk vst3_module_path)
tarnwick_own_target(vst3_module_entry)

set(TARNWICK_VST3_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/vst3exports.map
    CACHE INTERNAL "Linker version script: the only symbols a VST 3 module exports")

# tarnwick_vst3_bundle(<target> <name> [RESOURCES <file>...])
# Builds the MODULE library <target> as <build dir>/<name>.vst3/Contents/x86_64-linux/<name>.so
# with Contents/Resources/ beside it (the listed files are copied there after each build).
# Symbols are hidden and only GetPluginFactory, ModuleEntry and ModuleExit are exported; the
# link fails on any undefined symbol, so a missing one shows at build time, not in a host.
# Sets the target property TARNWICK_VST3_BUNDLE to the bundle folder.
function(tarnwick_vst3_bundle target name)
  cmake_parse_arguments(PARSE_ARGV 2 _b "" "" "RESOURCES")
  set(_bundle ${CMAKE_CURRENT_BINARY_DIR}/${name}.vst3)
  # $<1:...> keeps multi-config generators from adding a configuration folder.
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY $<1:${_bundle}/Contents/x86_64-linux>
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    TARNWICK_VST3_BUNDLE ${_bundle}
    LINK_DEPENDS ${TARNWICK_VST3_EXPORTS})
  target_link_options(${target} PRIVATE "LINKER:--version-script=${TARNWICK_VST3_EXPORTS}")
  # clang links the sanitizer runtimes into executables only, so a sanitized shared object has
  # undefined sanitizer symbols by design (the fuzzer's coverage likewise); the plain build still
  # checks the rest.
  if(NOT ((TARNWICK_SANITIZE OR TARNWICK_FUZZ) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
  file(MAKE_DIRECTORY ${_bundle}/Contents/Resources)
  if(_b_RESOURCES)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_bundle}/Contents/Resources
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_b_RESOURCES} ${_bundle}/Contents/Resources/
      VERBATIM)
  endif()
endfunction()
