# dex_mail: sending the generated file by e-mail (SMTP through libcurl) and the
# remembered mail settings of a course. No widgets; the mail dialog builds on it.
add_library(dex_mail STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexEnvioMensagemSmtp.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/uDexEnvioMensagemDados.cpp
)
target_include_directories(dex_mail PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dex_mail PUBLIC dex_core dex_platform Qt6::Core CURL::libcurl)
