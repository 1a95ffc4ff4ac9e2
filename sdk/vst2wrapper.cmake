# The VST 3 SDK's VST 2 wrapper, which Debian does not ship, written here at the SDK's paths:
#   vst2wrapper        static library: Vst2Wrapper (an AudioEffectX around a VST 3 plug-in) and
#                      its editor wrapper; needs the VST 2.4 base classes (vst2_base)
#   vst2_module_entry  object library: the exported VSTPluginMain and main; link it into the
#                      plug-in's MODULE target so the exports stay
# and tarnwick_vst2_plugin(), which lays a MODULE target out as a VST 2.4 plug-in folder.
set(_vst2w ${CMAKE_CURRENT_LIST_DIR}/public.sdk/source/vst/vst2wrapper)

add_library(vst2wrapper STATIC
  ${_vst2w}/vst2wrapper.cpp
  ${_vst2w}/vst2wrapperdispatcher.cpp
  ${_vst2w}/vst2wrapperparameters.cpp
  ${_vst2w}/vst2wrapperchunks.cpp
  ${_vst2w}/vst2wrapperhost.cpp
  ${_vst2w}/vst2wrapperaudio.cpp
  ${_vst2w}/vst2editorwrapper.cpp)
target_link_libraries(vst2wrapper PUBLIC vst3sdk vst2_base)
tarnwick_own_target(vst2wrapper)

add_library(vst2_module_entry OBJECT ${_vst2w}/vst2wrappermain.cpp)
target_link_libraries(vst2_module_entry PUBLIC vst3sdk vst2_base vst3_module_path ${CMAKE_DL_LIBS})
tarnwick_own_target(vst2_module_entry)

set(TARNWICK_VST2_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/vst2exports.map
    CACHE INTERNAL "Linker version script: the only symbols a VST 2.4 plug-in exports")

# tarnwick_vst2_plugin(<target> <name> [RESOURCES_FROM <folder>])
# Builds the MODULE library <target> as <build dir>/vst2/<name>/<name>.so, the folder a host
# finds it in (install it as ~/.vst/<name>/). The plug-in's resources go to
# <build dir>/vst2/<name>/Contents/Resources/: at each build the contents of the folder given
# with RESOURCES_FROM are copied there (target <target>_resources, which <target> depends on). Only VSTPluginMain and main are exported, and the link
# fails on any undefined symbol. Sets the target property TARNWICK_VST2_FOLDER to the folder and
# TARNWICK_VST2_FILE to the .so.
function(tarnwick_vst2_plugin target name)
  cmake_parse_arguments(PARSE_ARGV 2 _p "" "RESOURCES_FROM" "")
  set(_folder ${CMAKE_CURRENT_BINARY_DIR}/vst2/${name})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY $<1:${_folder}>
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    TARNWICK_VST2_FOLDER ${_folder}
    TARNWICK_VST2_FILE ${_folder}/${name}.so
    LINK_DEPENDS ${TARNWICK_VST2_EXPORTS})
  target_link_options(${target} PRIVATE "LINKER:--version-script=${TARNWICK_VST2_EXPORTS}")
  # clang links the sanitizer runtimes into executables only (see tarnwick_vst3_bundle).
  if(NOT ((TARNWICK_SANITIZE OR TARNWICK_FUZZ) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
  file(MAKE_DIRECTORY ${_folder}/Contents/Resources)
  if(_p_RESOURCES_FROM)
    # Copied on every build (not only when the module relinks), so edited resources arrive.
    add_custom_target(${target}_resources
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_p_RESOURCES_FROM}
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${_p_RESOURCES_FROM} ${_folder}/Contents/Resources
      VERBATIM)
    add_dependencies(${target} ${target}_resources)
  endif()
endfunction()
