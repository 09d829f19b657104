# The session's data modules: their rules as tables of cases, and whole sessions run headless
# on a private copy of the sample CV.
dex_add_test(test_datamodules_regras LABEL data
  SOURCES DataModulesRegrasTest.cpp
  LIBS dex_datamodules GTest::gtest_main)

dex_add_test(test_datamodules LABEL data
  SOURCES DataModulesSessaoTest.cpp DataModulesTestSupport.h StoreTestSupport.h DaoTestSupport.h
  LIBS dex_datamodules dex_synthcv GTest::gtest_main)
add_dependencies(test_datamodules tabelas_instalacao)
