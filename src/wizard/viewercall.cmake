# The module's call of the viewer library (loaded by file name for each preview).
add_library(dex_chama_visualizador STATIC ${CMAKE_CURRENT_LIST_DIR}/uDexChamaVisualizador.cpp)
target_link_libraries(dex_chama_visualizador PUBLIC dex_core Qt6::Core ${CMAKE_DL_LIBS})
set_property(GLOBAL APPEND PROPERTY DEX_MODULE_PARTS dex_chama_visualizador)
