# dex_core: the shared units every library and tool needs, without widgets: settings,
# folders and session values, general utilities, and the message and progress operations
# (their windows come from dex_ui when a display exists).
add_library(dex_core STATIC
  ${PROJECT_SOURCE_DIR}/src/module/uDexGlobal.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvGeral.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvDialogs.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvEvolucao.cpp
)
target_link_libraries(dex_core PUBLIC dex_platform Qt6::Core ${CMAKE_DL_LIBS})
