# dex_session_data: the start of a session (the initialisation data module) and the seam
# through which the file-generation unit unpacks the reference archive and the session
# backups. QtCore only: the command-line export starts sessions without a display.
add_library(dex_session_data STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexArquivoReferencia.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexDataModuloInicializacao.cpp
)
target_include_directories(dex_session_data PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dex_session_data PUBLIC dex_refserv dex_dao dex_core Qt6::Core)
