# The VST 2.4 plug-in Tarnwick.so: the same binding and factory as the VST 3 bundle, wrapped by
# the VST 2 wrapper. Output: <build>/source/vst_source/vst2/Tarnwick/Tarnwick.so, with the
# bundle's resources copied to Contents/Resources beside it (install the folder as
# ~/.vst/Tarnwick/).
#
# The plug-in's side of that face (its factory and createEffectInstance) is an object library:
# Tarnwick.so takes its objects, and so does the fuzz target that drives the same dispatcher
# in-process.
add_library(tarnwick_vst2_face OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/factory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vst2entry.cpp)
target_link_libraries(tarnwick_vst2_face PUBLIC tarnwick_vst3_binding vst2wrapper)
tarnwick_own_target(tarnwick_vst2_face)

add_library(Tarnwick_vst2 MODULE $<TARGET_OBJECTS:tarnwick_vst2_face>)
target_link_libraries(Tarnwick_vst2 PRIVATE tarnwick_vst2_face vst2_module_entry)
tarnwick_own_target(Tarnwick_vst2)
# The resources are the bundle's, copied once it is built.
get_target_property(_tarnwick_bundle Tarnwick_vst3 TARNWICK_VST3_BUNDLE)
tarnwick_vst2_plugin(Tarnwick_vst2 Tarnwick RESOURCES_FROM ${_tarnwick_bundle}/Contents/Resources)
add_dependencies(Tarnwick_vst2_resources Tarnwick_vst3)
