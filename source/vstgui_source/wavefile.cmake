# CWaveData::initWithUserWAVFile asks for a file through VSTGUI's file selector, so it is built
# here, with the editor, instead of in the VSTGUI-free core. Effects that call it link this.
add_library(vexo_wavefile_gui STATIC ${CMAKE_CURRENT_LIST_DIR}/WaveDataFileSelector.cpp)
target_link_libraries(vexo_wavefile_gui PUBLIC vexo_core vstgui_standin)
tarnwick_own_target(vexo_wavefile_gui)
