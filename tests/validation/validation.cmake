dex_add_test(test_validation LABEL validation SOURCES VerificacaoTest.cpp LIBS dex_validation GTest::gtest_main)
add_dependencies(test_validation tabelas_instalacao)
