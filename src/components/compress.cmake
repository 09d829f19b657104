# dex_compress: the archives of working-store files (our own kind and ZIP), through libarchive.
# No widgets.
add_library(dex_compress STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvCompress.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvCompress.h
)
target_include_directories(dex_compress PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dex_compress PUBLIC dex_platform Qt6::Core LibArchive::LibArchive)
