# libProQuorelProfessor.so: the plug-in module, loaded by the host from its module folder.
# Only GetModuleInfo is exported; the static units stay private to the library.
add_library(ProQuorelProfessor SHARED ${PROJECT_SOURCE_DIR}/src/module/ProQuorelProfessor.cpp)
target_link_libraries(ProQuorelProfessor PRIVATE dex_module dex_session dex_geraarquivo dex_geraarquivo_ui
  dex_export_ui dex_mail_ui dex_chama_visualizador)
# The viewer library is loaded by file name at each preview: build it with the module.
add_dependencies(ProQuorelProfessor VitrumExpNorvaViewer)
set_target_properties(ProQuorelProfessor PROPERTIES
  OUTPUT_NAME ProQuorelProfessor
  LIBRARY_OUTPUT_DIRECTORY ${DEX_MODULE_DIR})
target_link_options(ProQuorelProfessor PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
# Libraries linked into the module as they are built (data, validation, export, ...).
set_property(GLOBAL APPEND PROPERTY DEX_MODULE_PARTS "")
