# The session's data modules on the synthetic CV (1,000 / 10,000 / 30,000 productions): the
# initial load and the final save, timed per stage.
add_executable(bench_datamodules ${CMAKE_CURRENT_LIST_DIR}/DataModulesBench.cpp)
target_link_libraries(bench_datamodules PRIVATE dex_datamodules dex_synthcv Qt6::Core benchmark::benchmark)
target_compile_definitions(bench_datamodules PRIVATE DEX_MODULE_DIR="${DEX_MODULE_DIR}")
add_dependencies(bench_datamodules tabelas_instalacao)
