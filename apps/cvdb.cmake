# cv-synth: writes a large synthetic CV database (the sample CV grown by many productions)
# for benchmarks.
add_executable(cv-synth ${CMAKE_CURRENT_SOURCE_DIR}/cv-synth/main.cpp)
target_link_libraries(cv-synth PRIVATE dex_synthcv Qt6::Core)
set_target_properties(cv-synth PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DEX_BIN_DIR})
