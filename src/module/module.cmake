# dex_module: the host binding, the module class with its run and cleanup, the opening
# window. The deliverable library adds the start-up and the export (src/deliverables).
add_library(dex_module STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvISysClientBind.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/uvitInterVitrumClientBind.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexClasseInterVitrum.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexAbertura.cpp
)
target_link_libraries(dex_module PUBLIC dex_ui dex_core Qt6::Widgets)
