# dex_framework: the base windows of the edit-window family (button bar, help keyword and
# contexts, mandatory marks, confirm and cancel, pages with a step tree), the running of a
# window by its class name, the tips window and the window scripts of unattended runs.
add_library(dex_framework STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uTelarApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uTelarAppBarraBotao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uTelarAppEdicao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uTelarAppEdicaoPasta.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uTelarAppEdicaoPastaArvore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utkvWizardTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uTelarDicas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uTelarRoteiro.cpp
)
target_link_libraries(dex_framework PUBLIC dex_ui)
