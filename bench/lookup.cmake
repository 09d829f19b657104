# Lookup combo: one keystroke of the search over a full institution list (target: 20 ms).
add_executable(bench_lookup ${CMAKE_CURRENT_LIST_DIR}/LookupBench.cpp)
target_link_libraries(bench_lookup PRIVATE dex_lookup Qt6::Widgets Qt6::Test benchmark::benchmark)
