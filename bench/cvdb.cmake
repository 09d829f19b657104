# CV database: generating the synthetic CV and running the production queries on it.
add_executable(bench_cvdb ${CMAKE_CURRENT_LIST_DIR}/CvQueriesBench.cpp)
target_link_libraries(bench_cvdb PRIVATE dex_synthcv dex_jetsql Qt6::Core benchmark::benchmark)
