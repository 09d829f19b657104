# The session start on a private copy of the sample CV.
dex_add_test(test_data_sessao LABEL data
  SOURCES SessaoTest.cpp DaoTestSupport.h
  LIBS dex_session_data dex_synthcv GTest::gtest_main)
