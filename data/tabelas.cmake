# The installation's table files: every readable source of data/Tabelas/ (cds-tool text
# format) is built into the module's tables folder, plus a read-only pristine copy in
# Tabelas/Originais/ from which the store restores a shipped file that went missing (a
# session close deletes the tables folder's "*.cds").
set(_tab_dir ${DEX_MODULE_DIR}/Tabelas)
set(_tab_orig ${_tab_dir}/Originais)
file(MAKE_DIRECTORY ${_tab_dir} ${_tab_orig})
file(GLOB _tab_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Tabelas/*.txt)
set(_tab_outputs)
foreach(_src IN LISTS _tab_sources)
  get_filename_component(_name ${_src} NAME_WE)
  set(_out ${_tab_dir}/${_name}.cds)
  set(_orig ${_tab_orig}/${_name}.cds)
  add_custom_command(
    OUTPUT ${_out} ${_orig}
    COMMAND $<TARGET_FILE:cds-tool> build ${_src} ${_out}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${_orig}
    COMMAND ${CMAKE_COMMAND} -E copy ${_out} ${_orig}
    COMMAND chmod 0444 ${_orig}
    DEPENDS ${_src} cds-tool
    COMMENT "Building table ${_name}.cds"
    VERBATIM)
  list(APPEND _tab_outputs ${_out} ${_orig})
endforeach()
add_custom_target(tabelas_instalacao ALL DEPENDS ${_tab_outputs})
