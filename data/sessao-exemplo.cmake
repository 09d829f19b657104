# The bundled sample professor's session backup: the answers typed in the wizard in an earlier
# session of the sample's programme and year (tables folder + session folder name + ".b1").
file(GLOB _fontes_sessao CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sessao-exemplo/*.txt)
set(_tmp_sessao ${CMAKE_BINARY_DIR}/sessao-exemplo)
set(_b1_exemplo "${DEX_MODULE_DIR}/Tabelas/MaríliaPRATES_31004016002P7_2003.b1")
set(_cds_sessao)
foreach(_f IN LISTS _fontes_sessao)
  get_filename_component(_n ${_f} NAME_WE)
  add_custom_command(OUTPUT ${_tmp_sessao}/${_n}.cds
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_tmp_sessao}
    COMMAND cds-tool build ${_f} ${_tmp_sessao}/${_n}.cds
    DEPENDS ${_f} cds-tool)
  list(APPEND _cds_sessao ${_tmp_sessao}/${_n}.cds)
endforeach()
add_custom_command(OUTPUT "${_b1_exemplo}"
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEX_MODULE_DIR}/Tabelas
  COMMAND dex-pack "${_b1_exemplo}" ${_cds_sessao}
  DEPENDS ${_cds_sessao} dex-pack
  COMMENT "Packing the sample professor's session backup")
add_custom_target(sessao_exemplo ALL DEPENDS "${_b1_exemplo}")
