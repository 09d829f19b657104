add_executable(dex-images dex-images/main.cpp)
target_link_libraries(dex-images PRIVATE Qt6::Gui)
set_target_properties(dex-images PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
