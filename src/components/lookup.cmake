# dex_lookup: the lookup combo and its search box (typing words in order picks a row; a name
# that matches none asks for a new entry).
add_library(dex_lookup STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/utkvLookupCombo.cpp
)
target_link_libraries(dex_lookup PUBLIC dex_busca dex_ui Qt6::Widgets)
