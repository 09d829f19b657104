# quorel-export: the export without a display (sessions, check, XML, report, PDF, batches).
add_executable(quorel-export quorel-export/main.cpp)
target_link_libraries(quorel-export PRIVATE dex_datamodules dex_session_data dex_validation dex_export dex_viewer_core dex_viewer_pdf dex_refserv dex_geraarquivo dex_mail Qt6::Gui)
set_target_properties(quorel-export PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DEX_BIN_DIR})
add_dependencies(quorel-export tabelas_instalacao sample_cv sessao_exemplo)
