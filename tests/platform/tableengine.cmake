# In-memory table engine: datasets, filters, indexes, clones, change log, table files.
dex_add_test(test_tableengine LABEL store
  SOURCES TableEngineTest.cpp TableFilterTest.cpp TableFileTest.cpp TableEngineTestUtil.h
  LIBS dex_platform GTest::gtest_main)

dex_add_test(test_cdstool LABEL store SOURCES CdsToolTest.cpp LIBS dex_platform Qt6::Core GTest::gtest_main)
add_dependencies(test_cdstool cds-tool)
