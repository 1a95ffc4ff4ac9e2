# The VST 2.4 plug-in Tarnwick.so: the same binding and factory as the VST 3 bundle, wrapped by
# the VST 2 wrapper. Output: <build>/source/vst_source/vst2/Tarnwick/Tarnwick.so, with the
# bundle's resources copied to Contents/Resources beside it (install the folder as
# ~/.vst/Tarnwick/).
add_library(Tarnwick_vst2 MODULE
  ${CMAKE_CURRENT_LIST_DIR}/factory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst2entry.cpp)
target_link_libraries(Tarnwick_vst2 PRIVATE tarnwick_vst3_binding vst2wrapper vst2_module_entry)
tarnwick_own_target(Tarnwick_vst2)
# The resources are the bundle's, copied once it is built.
get_target_property(_tarnwick_bundle Tarnwick_vst3 TARNWICK_VST3_BUNDLE)
tarnwick_vst2_plugin(Tarnwick_vst2 Tarnwick RESOURCES_FROM ${_tarnwick_bundle}/Contents/Resources)
add_dependencies(Tarnwick_vst2_resources Tarnwick_vst3)
