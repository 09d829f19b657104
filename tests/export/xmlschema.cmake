dex_add_test(test_export_xmlschema LABEL export
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/uExpXMLCurriculoTest.cpp ${CMAKE_CURRENT_LIST_DIR}/XsdValidationTest.cpp
  LIBS dex_export_xsd dex_export_schema GTest::gtest_main)
