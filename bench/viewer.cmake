# Viewer: composing the report page of a session of 10,000 productions (target: 1 s).
add_executable(bench_viewer ${CMAKE_CURRENT_LIST_DIR}/ViewerBench.cpp)
target_link_libraries(bench_viewer PRIVATE dex_viewer_core dex_viewer_fixture Qt6::Core benchmark::benchmark)
