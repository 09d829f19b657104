# Name matching without a display.
dex_add_test(test_components_busca LABEL components SOURCES BuscaNomesTest.cpp LIBS dex_busca GTest::gtest_main)
