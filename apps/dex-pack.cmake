add_executable(dex-pack dex-pack/main.cpp)
target_link_libraries(dex-pack PRIVATE dex_compress)
set_target_properties(dex-pack PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
