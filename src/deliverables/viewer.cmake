# libVitrumExpNorvaViewer.so: the report viewer, loaded by the module from its libraries
# folder for each preview. Only ViewerCurriculoAc is exported; the library carries its own
# copies of the shared static units and links no other deliverable.
add_library(VitrumExpNorvaViewer SHARED ${PROJECT_SOURCE_DIR}/src/viewer/VitrumExpNorvaViewer.cpp)
target_link_libraries(VitrumExpNorvaViewer PRIVATE dex_viewer_ui)
set_target_properties(VitrumExpNorvaViewer PROPERTIES
  OUTPUT_NAME VitrumExpNorvaViewer
  LIBRARY_OUTPUT_DIRECTORY ${DEX_MODULE_DIR}/Bibliotecas)
target_link_options(VitrumExpNorvaViewer PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
