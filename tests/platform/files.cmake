dex_add_test(test_platform_files LABEL module SOURCES FileOpsTest.cpp SettingsStoreTest.cpp LIBS dex_platform GTest::gtest_main)
dex_add_test(test_platform_1252 LABEL module SOURCES Windows1252Test.cpp LIBS dex_platform GTest::gtest_main)
