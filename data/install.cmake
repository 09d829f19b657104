# The installation's module folder in the build tree: pictures, help set and configuration
# files, so the host runs straight from the build directory.
set(_img ${DEX_MODULE_DIR}/Imagens)
add_custom_command(
  OUTPUT ${_img}/LogoAberturaDex.bmp ${_img}/LogoTelaPrincipalDex.bmp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_img}
  COMMAND dex-images ${_img}
  DEPENDS dex-images
  COMMENT "Drawing the installation pictures")
file(GLOB_RECURSE _help CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Help/*)
file(GLOB_RECURSE _config CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Configuracoes/*)
set(_copied)
foreach(_f IN LISTS _help _config)
  file(RELATIVE_PATH _rel ${CMAKE_CURRENT_SOURCE_DIR} ${_f})
  add_custom_command(OUTPUT ${DEX_MODULE_DIR}/${_rel}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_f} ${DEX_MODULE_DIR}/${_rel}
    DEPENDS ${_f})
  list(APPEND _copied ${DEX_MODULE_DIR}/${_rel})
endforeach()
add_custom_target(install_files ALL DEPENDS ${_img}/LogoAberturaDex.bmp ${_img}/LogoTelaPrincipalDex.bmp ${_copied})
file(MAKE_DIRECTORY ${DEX_MODULE_DIR}/Tabelas ${DEX_MODULE_DIR}/Bibliotecas ${DEX_MODULE_DIR}/Configuracoes)
