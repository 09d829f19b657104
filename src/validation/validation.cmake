# dex_validation: the catalogue-driven check (QtCore only); dex_validation_ui: its window.
add_library(dex_validation STATIC ${CMAKE_CURRENT_SOURCE_DIR}/uDexDataModuloErrosAvisos.cpp)
target_link_libraries(dex_validation PUBLIC dex_store dex_core)
add_library(dex_validation_ui STATIC ${CMAKE_CURRENT_SOURCE_DIR}/uDexErrosAvisos.cpp)
target_link_libraries(dex_validation_ui PUBLIC dex_validation dex_framework Qt6::Widgets)
