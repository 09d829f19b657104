# dex_datamodules: the data modules of a session — the researcher's data, the production of
# the year and the research projects — on the CV database and the working store. QtCore only:
# the command-line export runs them without a display.
add_library(dex_datamodules STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexDataModuloPrincipal.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexDataModuloProducao.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexDataModuloProjeto.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexCopiaTabela.cpp
)
target_include_directories(dex_datamodules PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dex_datamodules PUBLIC dex_store_cv dex_store dex_dao dex_core dex_platform Qt6::Core)
