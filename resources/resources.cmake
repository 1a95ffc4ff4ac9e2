# The editor's resources: our UI description and the bitmaps it names, which make_bitmaps (a
# small cairo program, see CMakeLists.txt here) draws at build time. Included by the plug-in's
# list file to hand them to tarnwick_vst3_bundle(... RESOURCES ...).
set(TARNWICK_EDITOR_BITMAP_NAMES background knob switch_delaystate switch_active menu_box)
set(TARNWICK_EDITOR_BITMAP_DIR ${PROJECT_BINARY_DIR}/resources/bitmaps)
set(TARNWICK_EDITOR_BITMAPS)
foreach(_name ${TARNWICK_EDITOR_BITMAP_NAMES})
  list(APPEND TARNWICK_EDITOR_BITMAPS ${TARNWICK_EDITOR_BITMAP_DIR}/${_name}.png)
endforeach()
set(TARNWICK_EDITOR_RESOURCES ${PROJECT_SOURCE_DIR}/resources/Tessiva.uidesc ${TARNWICK_EDITOR_BITMAPS})
