# XML export: the driver over a large synthetic session against libxml2 alone.
add_executable(bench_export ${CMAKE_CURRENT_LIST_DIR}/ExportBench.cpp)
target_link_libraries(bench_export PRIVATE dex_export Qt6::Core LibXml2::LibXml2 benchmark::benchmark)
