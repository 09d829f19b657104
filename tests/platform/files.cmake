dex_add_test(test_platform_files LABEL module SOURCES FileOpsTest.cpp SettingsStoreTest.cpp LIBS dex_platform GTest::gtest_main)
