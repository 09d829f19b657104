# dex_fonetica: the name forms used to find reference entries that sound alike.
add_library(dex_fonetica STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvFoneticaBR.cpp
)
target_include_directories(dex_fonetica PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dex_fonetica PUBLIC Qt6::Core)
