# dex_mail_ui: the dialog that sends the generated file by e-mail (TfDexEnvioMensagem).
add_library(dex_mail_ui STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexEnvioMensagem.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexEnvioMensagem.h
)
target_include_directories(dex_mail_ui PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dex_mail_ui PUBLIC dex_mail dex_ui Qt6::Widgets)
