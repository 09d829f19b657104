# dex_grid: the data grids (TtkvDBGrid with its caption bar, the action grid
# TtkvDBGridSelect and the ordered-list editor TtkvGridOrder) over one table model that
# reads any dataset through its cursor: queries on the CV database and working-store tables.
add_library(dex_grid STATIC
  ${CMAKE_CURRENT_LIST_DIR}/utkvDBGridModelo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utkvDBGrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utkvDBGridSelect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utkvGridOrder.cpp
)
target_link_libraries(dex_grid PUBLIC dex_ui dex_refserv dex_dao dex_platform Qt6::Widgets)
