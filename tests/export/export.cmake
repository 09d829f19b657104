# Export driver, value rules, writers and delivery files (golden files and XSD).
add_library(dex_export_fixture STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ExportFixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportFixture.h)
target_link_libraries(dex_export_fixture PUBLIC dex_export dex_export_xsd dex_testsupport GTest::gtest)

dex_add_test(test_export_driver LABEL export
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExportDriverTest.cpp
  LIBS dex_export_fixture GTest::gtest_main)

dex_add_test(test_export_general LABEL export
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExportGeneralTest.cpp
  LIBS dex_export_fixture GTest::gtest_main)

dex_add_test(test_export_productions LABEL export
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExportProductionTest.cpp
  LIBS dex_export_fixture GTest::gtest_main)

dex_add_test(test_export_golden LABEL export
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExportGoldenTest.cpp
  LIBS dex_export_fixture GTest::gtest_main)

dex_add_test(test_export_window LABEL export GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ErrosXMLWindowTest.cpp
  LIBS dex_export_fixture dex_export_ui dex_testgui Qt6::PrintSupport)
