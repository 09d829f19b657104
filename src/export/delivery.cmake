# dex_geraarquivo: generation of the delivery file (in-press question, file name, driver,
# success message, mail offer) and the packing of working-store files into the reference
# archive and the session backups. QtCore only; the windows come from dex_geraarquivo_ui.
add_library(dex_geraarquivo STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uDexGeraArquivo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uDexGeraArquivo.h
)
target_include_directories(dex_geraarquivo PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dex_geraarquivo PUBLIC dex_compress dex_export dex_store dex_session_data dex_core dex_platform Qt6::Core)

# dex_geraarquivo_ui: the generation window with its save dialog, and the installation of the
# generation's window actions (including the mail dialog).
add_library(dex_geraarquivo_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uDexGeraArquivoForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uDexGeraArquivoForm.h
)
target_link_libraries(dex_geraarquivo_ui PUBLIC dex_geraarquivo dex_mail_ui dex_ui Qt6::Widgets)
