dex_add_test(test_components_fonetica LABEL components SOURCES FoneticaTest.cpp LIBS dex_fonetica GTest::gtest_main)
