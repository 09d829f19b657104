# dex_cadastro: the registration wizards of own entries (institution, organ, unit, course,
# sub-area, speciality), the area-of-knowledge picker and its glyph button; the chooser
# registers through the wizards once InstalaAssistentesCadastro has run.
add_library(dex_cadastro STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvWizCadastroAuxiliares.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvConsAreaConhecimento.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvAreaConhecButton.cpp
)
target_link_libraries(dex_cadastro PUBLIC dex_instituicao dex_lookup dex_busca dex_framework dex_refserv dex_dao dex_ui
  Qt6::Widgets)
