# cds-tool: dumps table files (*.cds) as text and builds them from text sources.
add_executable(cds-tool cds-tool/main.cpp)
target_link_libraries(cds-tool PRIVATE dex_platform Qt6::Core)
set_target_properties(cds-tool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DEX_BIN_DIR})
