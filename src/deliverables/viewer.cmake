# libVitrumExpNorvaViewer.so: the report viewer, loaded by the module from its libraries
# folder for each preview. Only ViewerCurriculoAc is exported; the library carries its own
# copies of the shared static units and links no other deliverable.
add_library(VitrumExpNorvaViewer SHARED ${PROJECT_SOURCE_DIR}/src/viewer/VitrumExpNorvaViewer.cpp)
target_link_libraries(VitrumExpNorvaViewer PRIVATE dex_viewer_ui)
set_target_properties(VitrumExpNorvaViewer PROPERTIES
  OUTPUT_NAME VitrumExpNorvaViewer
  LIBRARY_OUTPUT_DIRECTORY ${DEX_MODULE_DIR}/Bibliotecas)
# -z nodelete: dlclose releases the module's handle but leaves the code and read-only data
# mapped. Qt keeps pointers into a library that used it (static string data of object
# names and font family keys in Qt's caches, meta-type records); unmapping them while the
# application goes on crashes it later. The library's state is still built and torn down
# within each call.
target_link_options(VitrumExpNorvaViewer PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined -Wl,-z,nodelete)
