# The viewer: page builder, composition from table files (fixtures written with the working
# store's catalogue), display and parameter windows, printing, and the library call.
add_library(dex_viewer_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/ViewerFixture.cpp)
target_include_directories(dex_viewer_fixture PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dex_viewer_fixture PUBLIC dex_store)

dex_add_test(test_viewer_core LABEL viewer
  SOURCES GeracaoHTMLTest.cpp ComposicaoTest.cpp
  LIBS dex_viewer_core dex_viewer_fixture GTest::gtest_main)

dex_add_test(test_viewer_janelas LABEL viewer GUI
  SOURCES JanelasTest.cpp
  LIBS dex_viewer_ui dex_viewer_fixture dex_testgui)
