# Datasets on the CV database: the production queries of the base year opened through
# TtkvDataSet against the same rows read by a bare SQLite statement.
add_executable(bench_dao ${CMAKE_CURRENT_LIST_DIR}/DaoBench.cpp)
target_link_libraries(bench_dao PRIVATE dex_dao dex_synthcv Qt6::Core benchmark::benchmark)
