dex_add_test(test_module_global LABEL module SOURCES GlobalTest.cpp LIBS dex_core GTest::gtest_main)
