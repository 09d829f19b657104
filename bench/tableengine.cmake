# Table engine: save/load throughput of table files, filter and locate over large tables.
add_executable(bench_tableengine ${CMAKE_CURRENT_LIST_DIR}/TableEngineBench.cpp)
target_link_libraries(bench_tableengine PRIVATE dex_platform Qt6::Core benchmark::benchmark)
