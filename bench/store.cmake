# Working store: SalvaTabela/CarregaTabela of the catalogue's production table (10,000 rows)
# and co-author table (40,000 rows).
add_executable(bench_store ${CMAKE_CURRENT_LIST_DIR}/StoreBench.cpp)
target_link_libraries(bench_store PRIVATE dex_store Qt6::Core benchmark::benchmark)
