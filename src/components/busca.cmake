# dex_busca: name matching without widgets (words in order and their row filter, comparable
# names, abbreviations, similar names, filter clauses, acronyms made different).
add_library(dex_busca STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvBuscaNomes.cpp
)
target_include_directories(dex_busca PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dex_busca PUBLIC dex_fonetica dex_core dex_platform Qt6::Core)
