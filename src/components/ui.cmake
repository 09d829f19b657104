# dex_ui: the windows of the shared units (circular button, message window, progress
# window) and the connection of the core services to them.
add_library(dex_ui STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvButton.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvRecursos.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvDialogsForm.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvEvolucaoForm.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvInterfaceVisual.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvBarraRelatorio.cpp
)
target_link_libraries(dex_ui PUBLIC dex_core Qt6::Widgets Qt6::PrintSupport)
