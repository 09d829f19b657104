# The data grids: the model adapter over both dataset kinds (CV query and working-store
# table), the grid's bar, buttons, selection, hints and caption bar, the action grid and
# the ordered-list editor; screenshots of each.
dex_add_test(test_components_grid LABEL components GUI
  SOURCES DBGridModeloTest.cpp DBGridTest.cpp GridOrderTest.cpp GridTestSupport.h
  LIBS dex_grid dex_store dex_synthcv dex_testgui)
target_include_directories(test_components_grid PRIVATE ${PROJECT_SOURCE_DIR}/tests)
