# dex_instituicao: the institution and course chooser (round button) and its selection
# dialog, on the reference-data service and the edit-window framework.
add_library(dex_instituicao STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvInstituicao.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvConInstituicao.cpp
)
target_link_libraries(dex_instituicao PUBLIC dex_framework dex_refserv dex_ui Qt6::Widgets)
