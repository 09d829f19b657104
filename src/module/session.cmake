# dex_session: the programme dialog and the steps of the module's run that exist so far
# (researcher data module with the host's database, the objects behind the opening window,
# the session start, their cleanup), installed into the run by the library's start-up.
add_library(dex_session STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexExportaCursoPG.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexSessao.cpp
)
target_link_libraries(dex_session PUBLIC dex_module dex_instituicao dex_session_data dex_datamodules dex_store dex_framework dex_validation dex_geraarquivo Qt6::Widgets)
