dex_add_test(test_components_core LABEL components SOURCES GeralTest.cpp DialogsCoreTest.cpp EvolucaoCoreTest.cpp LIBS dex_core GTest::gtest_main)
