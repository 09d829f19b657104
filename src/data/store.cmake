# dex_store: the working store — the table catalogue, loading and saving table files in the
# tables and session folders, the session filter, the copies of CV tables, the final save
# order, and the data module of the shared lookup tables. QtCore only.
add_library(dex_store STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexCatalogo.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexArmazem.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexDataModuloClones.cpp
)
target_include_directories(dex_store PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dex_store PUBLIC dex_core dex_platform Qt6::Core)

# dex_store_cv: the query of the CV database through which the store copies CV tables.
add_library(dex_store_cv STATIC ${CMAKE_CURRENT_SOURCE_DIR}/uDexTabelasEmFlat.cpp)
target_link_libraries(dex_store_cv PUBLIC dex_store dex_dao)
